/*
 * Flies pooled arrows from a thrower to a target and tells the caller when they land. The Thrower
 * methods take an arrow from the pool and launch it in one of two ways: an arc that OnUpdate steps
 * each frame towards a target it keeps reading, or a straight tween to a fixed point. Either way
 * the arrow moves under the stage object for the flight, and on landing it may go back to its
 * remembered parent and be switched off.
 */
#include "game/actors/Arrow.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/io/Log.h"
#include "engine/tween/Tweens.h"
#include "game/actors/ArrowPool.h"
#include "game/core/ChapStageBase.h"
#include "game/core/LevelManager.h"

STORYBET_REGISTER_COMPONENT(Arrow, "Arrow")

namespace {
constexpr float kRadToDeg = 57.29578f;

// Steps by at most maxStep and lands exactly on the goal: from 0 to 10 with step 3 it gives 3, 6,
// 9, 10.
float MoveTowards(float from, float to, float maxStep) {
  if (std::abs(to - from) <= maxStep) return to;
  return from + (to > from ? maxStep : -maxStep);
}
}  // namespace

// Heading in degrees, counterclockwise from +x: (1, 1) gives 45 and (0, 1) gives 90.
float Arrow::LookAtTarget(engine::Vec2 r) { return std::atan2(r.y, r.x) * kRadToDeg; }

engine::Object* Arrow::StageObject() const {
  LevelManager* levels = LevelManager::instance.get();
  ChapStageBase* stage = levels ? levels->StageBase() : nullptr;
  return stage ? stage->object() : nullptr;
}

// Must run before the arrow is moved under the stage. Only the first call stores anything, because
// on a later shot the current parent may already be the stage.
void Arrow::RememberParent() {
  if (parentRemembered_) return;
  parentRemembered_ = true;
  parent = engine::Ref<engine::Object>(object()->parent());
}

void Arrow::ShotArrow(engine::Object* launch, engine::Object* targetOj, float shotSpeed, bool destroyShoted,
                      std::function<void()> callback) {
  RememberParent();
  engine::Object* stage = StageObject();
  // The marker is created once and reused; it holds the launch point that NextStep measures the
  // arc from, so it has to be placed before NextStep is called.
  if (!spawnOj) spawnOj = engine::Ref<engine::Object>(world()->CreateObject("SpawnArrow", stage));
  const engine::Vec3 from = launch->transform().position();
  object()->SetParent(stage, true);
  transform().SetPosition(from);
  callShoted = std::move(callback);
  isDestroyShoted = destroyShoted;
  speed = shotSpeed;
  target = engine::Ref<engine::Object>(targetOj);
  spawnOj->transform().SetPosition(from);
  isMoving = true;
  loggedNoRun_ = false;
  // A new number for each launch lets Arrive notice that its callback has shot the arrow again.
  ++flight_;
  // This step is used only to aim the arrow along its path before the first update; the position
  // stays at the launch point.
  const engine::Vec3 first = NextStep(world()->time().deltaTime);
  const engine::Vec3 here = transform().position();
  transform().SetRotation(LookAtTarget({first.x - here.x, first.y - here.y}));
}

// Works out the next point without moving the arrow. The target's position is read afresh, so the
// arc bends to follow a moving target. Needs a live target and marker.
engine::Vec3 Arrow::NextStep(float delta) {
  const engine::Vec3 spawn = spawnOj->transform().position();
  const engine::Vec3 goal = target->transform().position();
  const engine::Vec3 here = transform().position();
  spawnX = spawn.x;
  targetX = goal.x;
  dist = targetX - spawnX;
  nextX = MoveTowards(here.x, targetX, speed * delta);
  if (std::abs(dist) < kMinRun) {
    // No horizontal run to spread an arc over: straight onto the target.
    if (!loggedNoRun_)
      engine::Log::Warning("Arrow: '" + object()->name() + "' has its target at the launch x; it flies without an arc");
    loggedNoRun_ = true;
    baseY = goal.y;
    height = 0;
  } else {
    // The base line runs from launch height to target height by the share of x covered.
    baseY = engine::Lerp(spawn.y, goal.y, engine::Clamp01((nextX - spawnX) / dist));
    // A parabola that is zero at both ends and peaks at kArcHeight midway. With launch x 0 and
    // target x 8, nextX 4 gives 4 * -4 / -16 = 1 times kArcHeight, and nextX 2 gives 0.75 times.
    height = kArcHeight * (nextX - spawnX) * (nextX - targetX) / (-0.25f * dist * dist);
  }
  return {nextX, baseY + height, here.z};
}

void Arrow::OnUpdate() {
  if (!isMoving) return;
  if (!target || !spawnOj) {
    engine::Log::Warning("Arrow: '" + object()->name() + "' lost its target or launch marker in flight");
    isMoving = false;
    return;
  }
  movePosition = NextStep(world()->time().deltaTime);
  // The old position is read before the move, since the heading is the difference between the two
  // points.
  const engine::Vec3 here = transform().position();
  transform().SetRotation(LookAtTarget({movePosition.x - here.x, movePosition.y - here.y}));
  transform().SetPosition(movePosition);
  const engine::Vec3 goal = target->transform().position();
  if (engine::Vec2::Distance({movePosition.x, movePosition.y}, {goal.x, goal.y}) < kArriveDistance) Arrive();
}

void Arrow::Arrive() {
  const int flight = flight_;
  if (callShoted) {
    // The callback may shoot this arrow again: keep it, and leave the new flight alone.
    auto callback = callShoted;
    callback();
  }
  // After a relaunch from the callback, going on would stop the new flight and switch the arrow
  // off.
  if (flight != flight_ || !IsAlive()) return;
  isMoving = false;
  // Without this flag the arrow stays active where it landed, still under the stage.
  if (isDestroyShoted) {
    object()->SetParent(parent.get(), true);
    object()->SetActive(false);
  }
}

void Arrow::ShotArrowLine(engine::Vec3 from, engine::Vec3 to, float shotSpeed, bool destroyShoted,
                          std::function<void()> callback) {
  RememberParent();
  object()->SetParent(StageObject(), true);
  transform().SetPosition(from);
  const float distance = engine::Vec2::Distance({from.x, from.y}, {to.x, to.y});
  // The path is straight, so one rotation serves the whole flight.
  transform().SetRotation(LookAtTarget({to.x - from.x, to.y - from.y}));
  isDestroyShoted = destroyShoted;
  speed = shotSpeed;
  ++flight_;
  // The landing step checks this Ref after the callback, which may have destroyed the arrow.
  engine::Ref<Arrow> self(this);
  auto landed = [self, callback = std::move(callback)] {
    if (callback) callback();
    if (!self || !self->isDestroyShoted) return;
    self->object()->SetParent(self->parent.get(), true);
    self->object()->SetActive(false);
  };
  // Bound to the arrow: a flight ends with it.
  engine::Tweens::Sequence(*this)
      .Append(engine::Tweens::Move(engine::Ref<engine::Object>(object()), to, distance / speed))
      .AppendCallback(landed);
}

Arrow* Arrow::TakeFor(ArrowPool* pool, const engine::Object& thrower, const engine::Object* spawn) {
  if (!spawn) {
    engine::Log::Warning("Arrow: '" + thrower.name() + "' has no launch point");
    return nullptr;
  }
  if (!pool) {
    engine::Log::Warning("Arrow: '" + thrower.name() + "' has no projectile pool");
    return nullptr;
  }
  Arrow* arrow = pool->GetObjectInPooling();
  if (!arrow) return nullptr;
  // Mirrors the arrow for a thrower flipped in x. Forcing the sign, not toggling it, keeps an
  // already mirrored arrow mirrored.
  if (thrower.transform().localScale().x < 0) {
    engine::Vec3 s = arrow->transform().localScale();
    s.x = -std::abs(s.x);
    arrow->transform().SetLocalScale(s);
  }
  return arrow;
}

// Returns the arrow already in flight, or null when TakeFor finds no launch point, pool or arrow;
// the callback is then never called.
Arrow* Arrow::ThrowerShot(ArrowPool* pool, const engine::Object& thrower, engine::Object* spawn,
                          engine::Object* targetOj, float shotSpeed, bool destroyShoted, std::function<void()> callback) {
  Arrow* arrow = TakeFor(pool, thrower, spawn);
  if (!arrow) return nullptr;
  auto shoted = [callback = std::move(callback)] {
    if (callback) callback();
  };
  arrow->ShotArrow(spawn, targetOj, shotSpeed, destroyShoted, shoted);
  return arrow;
}

Arrow* Arrow::ThrowerShotLine(ArrowPool* pool, const engine::Object& thrower, engine::Object* spawn,
                              engine::Vec3 targetOj, float shotSpeed, bool destroyShoted,
                              std::function<void()> callback) {
  Arrow* arrow = TakeFor(pool, thrower, spawn);
  if (!arrow) return nullptr;
  // The launch point is read once here, so later movement of the spawn object does not affect the
  // flight.
  arrow->ShotArrowLine(spawn->transform().position(), targetOj, shotSpeed, destroyShoted, std::move(callback));
  return arrow;
}
