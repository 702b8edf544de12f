#pragma once
// The gunman: fires a pooled bullet that flies straight at the target's position of the moment,
// then (with a callback) explodes with a sound and calls back; the impact particle plays at the
// target either way. The flight's tween id is "<object instance id>move".
#include <functional>
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "game/actors/CharacterBase.h"
#include "game/core/ObjectPool.h"
#include "game/core/ParticlePool.h"

class HumanGun : public CharacterBase {
 public:
  static constexpr const char* idleAnim = "Idle";
  static constexpr const char* runAnim = "Run";
  static constexpr const char* walkAnim = "Walk";
  static constexpr const char* fireAnim = "Fire";
  static constexpr const char* deadAnim = "Dead";
  static constexpr const char* fallAnim = "Fall";
  static constexpr const char* winAnim = "Win";

  engine::Ref<engine::Object> spawnBullet;
  engine::Ref<ObjectPool> bulletOjPooling;
  /// World units per second.
  float speed = 1;
  engine::Ref<ParticlePool> effectExploreBulletPooling;
  engine::Ref<engine::Object> target;
  bool isShotting = false;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    CharacterBase::DescribeFields(f);
    f.Add("spawnBullet", &HumanGun::spawnBullet);
    f.Add("bulletOjPooling", &HumanGun::bulletOjPooling);
    f.Add("speed", &HumanGun::speed);
    f.Add("effectExploreBulletPooling", &HumanGun::effectExploreBulletPooling);
    f.Add("target", &HumanGun::target);
    f.Add("isShotting", &HumanGun::isShotting);
  }

  void OnStart() override;
  /// Kills the bullet's flight (instead of the owned sequences).
  void OnDestroy() override;
  /// Fires at `target`; callShoted may be empty.
  void Shot(engine::Object* target, std::function<void()> callShoted);

  std::string MoveId() const;
};
