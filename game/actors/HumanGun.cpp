/*
 * Fires a pooled bullet along a tweened straight line and handles the impact in a callback at the
 * end of the flight. The aim point is read once at firing, so a target that moves does not bend
 * the path.
 */
#include "game/actors/HumanGun.h"

#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/io/Log.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/Tweens.h"
#include "game/actors/Arrow.h"
#include "game/core/AudioManager.h"
#include "game/core/DataGame.h"

STORYBET_REGISTER_COMPONENT(HumanGun, "HumanGun")

void HumanGun::OnStart() { CharacterBase::OnStart(); }

void HumanGun::OnDestroy() { engine::Tweens::Kill(MoveId()); }

std::string HumanGun::MoveId() const { return std::to_string(object()->GetInstanceID()) + "move"; }

void HumanGun::Shot(engine::Object* shotTarget, std::function<void()> callShoted) {
  target = engine::Ref<engine::Object>(shotTarget);
  // A rejected shot never runs callShoted, though target has already been updated.
  if (!shotTarget || !spawnBullet || !bulletOjPooling) {
    Warn("cannot fire: it lacks a target, a launch point or a bullet pool");
    return;
  }
  engine::Object* bullet = bulletOjPooling->GetObjectInPooling();
  if (!bullet) return;
  const engine::Vec3 from = spawnBullet->transform().position();
  const engine::Vec3 to = shotTarget->transform().position();
  bullet->transform().SetPosition(from);
  // The bullet's art points along its y axis.
  bullet->transform().SetRotation(Arrow::LookAtTarget({to.x - from.x, to.y - from.y}) - 90);
  // Flight time is distance over speed, so speed must be above zero: from (0, 0) to (3, 4) is 5
  // units, which takes 2.5 s at speed 2.
  const float distance = engine::Vec2::Distance({from.x, from.y}, {to.x, to.y});
  AudioManager::Instance()->PlayEffect(DataGame::shootBulletSound, 0.8f);

  // The target may be destroyed during the flight, so the impact checks these references and falls
  // back to the aim point.
  engine::Ref<engine::Object> bulletRef(bullet), targetRef(shotTarget);
  engine::Ref<ObjectPool> pool = bulletOjPooling;
  engine::Ref<ParticlePool> impacts = effectExploreBulletPooling;
  auto hit = [bulletRef, targetRef, to, pool, impacts, callback = std::move(callShoted)] {
    if (callback) {
      AudioManager::Instance()->PlayEffect(DataGame::fireExplosionSound, 0.8f);
      callback();
    }
    // The bullet goes back before the impact pool is checked, so having no impact effect does not
    // keep it lent.
    if (pool && bulletRef) pool->ReturnObjectToPooling(bulletRef.get());
    if (!impacts) return;
    if (engine::ParticleSystem* p = impacts->GetObjectInPooling()) {
      p->transform().SetPosition(targetRef ? targetRef->transform().position() : to);
      p->Play();
    }
  };
  engine::Tweens::Sequence(*this)
      .Append(engine::Tweens::Move(bulletRef, to, distance / speed))
      .AppendCallback(hit)
      .SetId(MoveId());
}
