#pragma once
// Simple particle emitters: continuous emission and bursts, gravity, size and colour over the
// lifetime, cone or circle shape, in local or world space. They run on game time (or unscaled
// time) in the component's per-frame update and draw as sprites facing the camera.
//
// Play starts (or resumes) emitting; bursts at time 0 come out at once. Stop ends emission and
// lets the living particles finish; Pause freezes everything where it is; Clear removes the
// particles. A system plays on its own each time it is enabled when playOnAwake is set, and is
// stopped and cleared when disabled (pooled effects come back fresh). A looping system starts a
// new cycle every `duration` seconds; a non-looping one stops emitting after one and stops playing
// when its last particle dies. Random numbers come from `seed` (read at the first emission), or,
// when it is 0, from a seed the world hands out in order of first emission, so that runs repeat.
#include <cstdint>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace engine {

enum class ParticleShape : uint8_t { Cone = 0, Circle = 1 };
enum class SimulationSpace : uint8_t { Local = 0, World = 1 };
STORYBET_ENUM_FIELD(ParticleShape, "Cone", "Circle")
STORYBET_ENUM_FIELD(SimulationSpace, "Local", "World")

struct ParticleBurst {
  /// Seconds into each cycle.
  float time = 0;
  int count = 10;
  template <class Self>
  static void DescribeFields(FieldList<Self>& f) {
    f.Add("time", &ParticleBurst::time);
    f.Add("count", &ParticleBurst::count);
  }
};

class ParticleSystem : public Renderer {
  // Past these an emitter would overflow its counters or the memory.
  static std::string Limit(float v, float most, const char* what) {
    return v >= 0 && v <= most ? std::string() : "expected 0.." + std::to_string(int(most)) + " " + what;
  }

 public:
  /// Length of one emission cycle in seconds.
  float duration = 5;
  bool looping = true;
  bool playOnAwake = true;
  /// Seconds a particle lives: startLifetime plus a uniform extra in [0, startLifetimeRandom].
  float startLifetime = 1;
  float startLifetimeRandom = 0;
  /// World units per second: startSpeed plus a uniform extra in [0, startSpeedRandom].
  float startSpeed = 5;
  float startSpeedRandom = 0;
  /// Drawn height in world units at birth and at death (linear in between).
  float startSize = 0.2f;
  float endSize = 0.2f;
  Color startColor = Color::White();
  Color endColor = Color::White();
  /// Acceleration in world units per second squared (in the simulation space).
  Vec2 gravity{0, 0};
  /// Particles per second while emitting.
  float rateOverTime = 10;
  std::vector<ParticleBurst> bursts;
  /// Cone: along the object's up axis, spread by coneAngle degrees to each side, from a base line
  /// of +-radius. Circle: outwards in every direction from inside a disc of `radius`.
  ParticleShape shape = ParticleShape::Cone;
  float coneAngle = 25;
  float radius = 0;
  int maxParticles = 1000;
  /// Local: particles move with the object. World: they stay where they were emitted.
  SimulationSpace simulationSpace = SimulationSpace::Local;
  SpriteRef sprite{"Builtin/Circle"};
  /// With useFloor, particles stop on the line y = floorY of the simulation space (the ground a
  /// burst falls on) and fade there instead of falling on through it.
  bool useFloor = false;
  float floorY = 0;
  uint32_t seed = 0;
  bool useUnscaledTime = false;

  template <class Self>
  static void DescribeFields(FieldList<Self>& f) {
    Renderer::DescribeFields(f);
    f.Add("duration", &ParticleSystem::duration);
    f.Add("looping", &ParticleSystem::looping);
    f.Add("playOnAwake", &ParticleSystem::playOnAwake);
    f.Add("startLifetime", &ParticleSystem::startLifetime);
    f.Add("startLifetimeRandom", &ParticleSystem::startLifetimeRandom);
    f.Add("startSpeed", &ParticleSystem::startSpeed);
    f.Add("startSpeedRandom", &ParticleSystem::startSpeedRandom);
    f.Add("startSize", &ParticleSystem::startSize);
    f.Add("endSize", &ParticleSystem::endSize);
    f.Add("startColor", &ParticleSystem::startColor);
    f.Add("endColor", &ParticleSystem::endColor);
    f.Add("gravity", &ParticleSystem::gravity);
    f.Add("rateOverTime", &ParticleSystem::rateOverTime, [](const float& r) { return Limit(r, 100000, "particles a second"); });
    f.Add("bursts", &ParticleSystem::bursts);
    f.Add("shape", &ParticleSystem::shape);
    f.Add("coneAngle", &ParticleSystem::coneAngle);
    f.Add("radius", &ParticleSystem::radius);
    f.Add("maxParticles", &ParticleSystem::maxParticles, [](const int& n) { return Limit(float(n), 100000, "particles"); });
    f.Add("simulationSpace", &ParticleSystem::simulationSpace);
    f.Add("sprite", &ParticleSystem::sprite);
    f.Add("useFloor", &ParticleSystem::useFloor);
    f.Add("floorY", &ParticleSystem::floorY);
    f.Add("seed", &ParticleSystem::seed);
    f.Add("useUnscaledTime", &ParticleSystem::useUnscaledTime);
  }

  void Play();
  /// Ends emission; with `clear` the living particles go too.
  void Stop(bool clear = false);
  void Pause();
  void Clear();
  /// Emits `count` particles now (even when not playing).
  void Emit(int count);
  /// Advances the simulation by `dt` seconds (the per-frame update does this).
  void Simulate(float dt);

  /// Playing and not paused (a stopped system whose particles still fade is not playing).
  bool IsPlaying() const { return playing_ && !paused_; }
  bool isPaused() const { return paused_; }
  bool isEmitting() const { return emitting_ && !paused_; }
  /// Seconds into the current cycle.
  float time() const { return time_; }
  int particleCount() const { return int(particles_.size()); }

  struct Particle {
    Vec2 position;  // in the simulation space
    Vec2 velocity;
    float age = 0;
    float lifetime = 1;
  };
  const std::vector<Particle>& particles() const { return particles_; }

  void OnEnable() override;
  void OnDisable() override;
  void OnUpdate() override;
  void Draw(DrawList& list) override;

 private:
  float Random01();
  void EnsureSeeded();
  void FireBursts(float from, float to, bool includeFrom);
  std::vector<Particle> particles_;
  uint64_t rng_ = 0;
  bool seeded_ = false;
  bool playing_ = false;
  bool paused_ = false;
  bool emitting_ = false;
  float time_ = 0;
  float emitCarry_ = 0;
};

}  // namespace engine
