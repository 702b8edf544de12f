#pragma once
// The gunshot that ends love-story levels 6 and 8: at the "Fire" event the bullet leaves the gun
// under a one-off force, and 0.2 s later (the death is timed; the flight only shows it) the
// bullet goes, the hit sounds, the victim's death routine runs and the story ends.
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/core/ChapStageBase.h"

class LoveShotStage : public ChapStageBase {
 protected:
  /// The shot: `bullet` shown, moved under the stage, given a continuous-collision rigid body and
  /// pushed by `force`; then, 0.2 s later, the victim dies.
  template <class C>
  void ShootBullet(engine::Ref<engine::Object> bullet, engine::Vec2 force, engine::Ref<C> victim) {
    if (bullet) {
      bullet->SetActive(true);
      bullet->SetParent(object(), true);
      // The bullet gets its body only now, so that it sits still at the gun until the shot; a
      // second event of the shot pushes the same body again rather than stacking a second one.
      auto* body = bullet->GetComponent<engine::Rigidbody2D>();
      if (!body) body = bullet->AddComponent<engine::Rigidbody2D>();
      body->SetCollisionDetectionMode(engine::CollisionDetectionMode2D::Continuous);
      body->AddForce(force);
    }
    Effect(DataGame::shootBulletSound);
    After(kBulletHitSeconds, [this, bullet, victim] {
      if (bullet) bullet->SetActive(false);
      Effect(DataGame::rocketExplosionSound);
      // The routine's own death sound is the shot's "DeadBoy".
      if (victim) DeathRoutine(*victim);
      else Effect(DataGame::deadBoySound);
      Effect(DataGame::crashSound);
      ShowEnd();
    });
  }

 private:
  static constexpr float kBulletHitSeconds = 0.2f;
};
