/*
 * Throws a pooled bomb and follows it until it lands. Shot takes the bomb, places it at the launch
 * point and starts a tween sequence; OnUpdate turns the bomb while isShotting is set; the landing
 * step clears that flag, runs the callback, gives the bomb back and plays the particle. The tween
 * id from MoveId links the flight to OnDestroy, which cancels it.
 */
#include "game/actors/PersianBombScript.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tweens.h"
#include "game/core/AudioManager.h"
#include "game/core/DataGame.h"

STORYBET_REGISTER_COMPONENT(PersianBombScript, "PersianBombScript")

void PersianBombScript::OnDestroy() { engine::Tweens::Kill(MoveId()); }

// Built from the instance id so that killing one thrower's flight leaves those of others alone;
// instance 42 gives "42move". Shot and OnDestroy must use the same id.
std::string PersianBombScript::MoveId() const { return std::to_string(object()->GetInstanceID()) + "move"; }

void PersianBombScript::OnUpdate() {
  if (!bombCurrent || !target || !isShotting || !spawnBomb) return;
  // Compared anew each update, so the spin turns round if the target crosses the launch point.
  // Equal x counts as right.
  const bool right = target->transform().position().x >= spawnBomb->transform().position().x;
  // Scaled by frame time: speedRotate 90 with a deltaTime of 0.02 turns the bomb 1.8 degrees.
  const float step = speedRotate * world()->time().deltaTime;
  engine::Transform& t = bombCurrent->transform();
  t.SetRotation(t.rotation() + (right ? step : -step));
}

void PersianBombScript::Shot(engine::Object* shotTarget, std::function<void()> callShoted) {
  // Stored before the checks, so even a refused throw replaces the previous target. A refused
  // throw does not run callShoted.
  target = engine::Ref<engine::Object>(shotTarget);
  if (!shotTarget || !spawnBomb || !bombOjPooling) {
    Warn("cannot throw: it lacks a target, a launch point or a bomb pool");
    return;
  }
  engine::Object* bomb = bombOjPooling->GetObjectInPooling();
  if (!bomb) return;
  bombCurrent = engine::Ref<engine::Object>(bomb);
  // A pooled bomb still has the angle its last flight ended with.
  bomb->transform().SetRotation(0);
  const engine::Vec3 from = spawnBomb->transform().position();
  const engine::Vec3 to = shotTarget->transform().position();
  bomb->transform().SetPosition(from);
  // Measured in the plane, without z and without the height of the arc. It sets the flight time: 6
  // units at speedShot 3 take 2 seconds.
  const float distance = engine::Vec2::Distance({from.x, from.y}, {to.x, to.y});
  isShotting = true;
  AudioManager::Instance()->PlayEffect(DataGame::throwSound, 0.8f);

  // The landing step runs later, when the thrower, bomb or target may be gone, so it holds
  // references it can test instead of raw pointers.
  engine::Ref<PersianBombScript> self(this);
  engine::Ref<engine::Object> bombRef(bomb), targetRef(shotTarget);
  auto landed = [self, bombRef, targetRef, to, callback = std::move(callShoted)] {
    if (!self) return;
    // Cleared before the callback, so a callback that throws again keeps the flag its new Shot
    // sets.
    self->isShotting = false;
    if (callback) {
      AudioManager::Instance()->PlayEffect(DataGame::rocketExplosionSound, 0.8f);
      callback();
    }
    // Tested again because the callback may have destroyed this thrower.
    if (!self) return;
    // Returns the captured bomb, not bombCurrent, which a new throw from the callback may already
    // have replaced.
    if (self->bombOjPooling && bombRef) self->bombOjPooling->ReturnObjectToPooling(bombRef.get());
    if (!self->effectExploreBombPooling) return;
    if (engine::ParticleSystem* p = self->effectExploreBombPooling->GetObjectInPooling()) {
      // Follows a target that moved during the flight; if it is gone, the aimed point is used.
      p->transform().SetPosition(targetRef ? targetRef->transform().position() : to);
      p->Play();
    }
  };
  engine::Tweens::Sequence(*this)
      .Append(engine::Tweens::Jump(bombRef, to, kJumpPower, kJumps, distance / speedShot).SetEase(engine::Ease::Linear))
      .AppendCallback(landed)
      .SetId(MoveId());
}
