/*
 * Particles live in one vector that Emit appends to, Simulate moves and compacts, and Draw turns
 * into quads. Each frame OnUpdate passes the frame's time to Simulate, which first ages and moves
 * the living, then emits from the rate and the bursts. Play, Stop and Pause mainly set the flags
 * that Simulate reads, so emission can end while old particles finish.
 */
#include "engine/render/ParticleSystem.h"

#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture.h"

namespace engine {

STORYBET_REGISTER_COMPONENT(engine::ParticleSystem, "ParticleSystem")

namespace {
// Longest step simulated at once, so a stalled frame cannot tunnel particles through the scene.
constexpr float kMaxStep = 0.1f;
}  // namespace

float ParticleSystem::Random01() {
  // splitmix64: tiny, fast, and the same sequence on every platform.
  rng_ += 0x9E3779B97F4A7C15ull;
  uint64_t z = rng_;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  // The top 24 bits fit a float exactly, so the result lies in [0, 1) and cannot round up to 1.
  return float(z >> 40) / float(1 << 24);
}

void ParticleSystem::EnsureSeeded() {
  if (seeded_) return;
  seeded_ = true;
  uint32_t s = seed;
  if (s == 0 && world()) s = world()->System<RenderSystem>().NextAutoSeed();
  rng_ = uint64_t(s) * 0x2545F4914F6CDD1Dull + 1;
}

void ParticleSystem::Play() {
  // Resuming leaves the cycle time and the carry as they were and fires no bursts again.
  if (paused_) {
    paused_ = false;
    return;
  }
  if (playing_ && emitting_) return;
  playing_ = true;
  emitting_ = true;
  time_ = 0;
  emitCarry_ = 0;
  // Simulate excludes the start of a first cycle's interval, so bursts at time 0 must come out
  // here.
  FireBursts(0, 0, true);
}

void ParticleSystem::Stop(bool clear) {
  playing_ = false;
  emitting_ = false;
  paused_ = false;
  if (clear) Clear();
}

void ParticleSystem::Pause() {
  if (playing_ || !particles_.empty()) paused_ = true;
}

void ParticleSystem::Clear() { particles_.clear(); }

// The interval is open at `from` and closed at `to`, so a burst at 0.1 fires in the step ending
// there and not again in the next one.
void ParticleSystem::FireBursts(float from, float to, bool includeFrom) {
  for (const ParticleBurst& b : bursts)
    if ((b.time > from || (includeFrom && b.time >= from)) && b.time <= to) Emit(b.count);
}

void ParticleSystem::Emit(int count) {
  if (count <= 0) return;
  EnsureSeeded();
  const bool worldSpace = simulationSpace == SimulationSpace::World;
  const Affine2D m = transform().LocalToWorld();
  for (int i = 0; i < count && int(particles_.size()) < maxParticles; ++i) {
    Vec2 dir, pos;
    if (shape == ParticleShape::Circle) {
      const float a = Random01() * 2 * kPi;
      dir = {std::cos(a), std::sin(a)};
      // The square root spreads points evenly over the area: a quarter of them fall within half
      // the radius.
      pos = dir * (radius * std::sqrt(Random01()));
    } else {
      const float a = (Random01() * 2 - 1) * coneAngle * kDeg2Rad;
      dir = {-std::sin(a), std::cos(a)};  // the up axis turned by a
      pos = {(Random01() * 2 - 1) * radius, 0};
    }
    Particle p;
    // The minimum keeps the division by lifetime in Draw valid.
    p.lifetime = std::max(1e-3f, startLifetime + Random01() * startLifetimeRandom);
    const float speed = startSpeed + Random01() * startSpeedRandom;
    if (worldSpace) {
      p.position = m.Apply(pos).xy();
      // Normalizing removes the object's scale from the speed; the start position keeps it.
      p.velocity = m.ApplyVector(dir).Normalized() * speed;
    } else {
      p.position = pos;
      p.velocity = dir * speed;
    }
    particles_.push_back(p);
  }
}

void ParticleSystem::Simulate(float dt) {
  if (paused_ || dt <= 0) return;
  while (dt > 0) {
    const float step = std::min(dt, kMaxStep);
    dt -= step;
    // Age and move; the dead go, keeping the others in birth order (the newest draw on top).
    size_t w = 0;
    for (size_t i = 0; i < particles_.size(); ++i) {
      Particle p = particles_[i];
      p.age += step;
      if (p.age >= p.lifetime) continue;
      p.velocity += gravity * step;
      p.position += p.velocity * step;
      if (useFloor && p.position.y < floorY) {
        // Landed: it stays where it fell and fades there.
        p.position.y = floorY;
        p.velocity = {0, 0};
      }
      // `w` never passes `i`, so this overwrites only slots already read.
      particles_[w++] = p;
    }
    particles_.resize(w);

    if (emitting_) {
      const float cycle = std::max(duration, 1e-3f);
      float t0 = time_, t1 = time_ + step;
      // The fraction carries over: at 10 a second, steps of 0.016 add 0.16 each, so the seventh
      // reaches 1.12, emits one and leaves 0.12.
      emitCarry_ += std::max(0.0f, rateOverTime) * step;
      const int n = int(emitCarry_);
      emitCarry_ -= float(n);
      Emit(n);
      if (t1 >= cycle) {
        FireBursts(t0, cycle, false);
        if (looping) {
          // With a duration of 5, a step of 0.1 from 4.95 fires the bursts up to 5, wraps to 0.05,
          // then fires those from 0 to 0.05.
          t1 = std::fmod(t1, cycle);
          FireBursts(0, t1, true);
        } else {
          emitting_ = false;
          t1 = cycle;
        }
      } else {
        FireBursts(t0, t1, false);
      }
      time_ = t1;
    }
    if (!emitting_ && particles_.empty()) playing_ = false;
  }
}

void ParticleSystem::OnEnable() {
  Renderer::OnEnable();
  if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
  Renderer::OnDisable();
  Stop(true);
}

void ParticleSystem::OnUpdate() {
  const TimeState& t = world()->time();
  Simulate(useUnscaledTime ? t.unscaledDeltaTime : t.deltaTime);
}

void ParticleSystem::Draw(DrawList& list) {
  const Sprite* s = sprite.get();
  if (!s || !s->texture() || particles_.empty()) return;
  const Texture& tex = *s->texture();
  const Rect& region = s->rect();
  const float aspect = region.height > 0 ? region.width / region.height : 1;
  // World-space particles had the transform applied at emission, so applying it here would do so
  // twice.
  const Affine2D base = simulationSpace == SimulationSpace::World ? Affine2D{} : transform().LocalToWorld();
  const float pivotX = s->pivot().x, pivotY = s->pivot().y;
  for (const Particle& p : particles_) {
    const float t = p.age / p.lifetime;
    const float h = Lerp(startSize, endSize, t);
    if (h <= 0) continue;
    const float w = h * aspect;
    Affine2D quad;
    quad.a = w, quad.d = h;
    quad.tx = p.position.x - pivotX * w;
    quad.ty = p.position.y - pivotY * h;
    list.AddQuad(tex, region, base * quad, Color::Lerp(startColor, endColor, t));
  }
}

}  // namespace engine
