#pragma once
// The bomb thrower: lobs a pooled bomb in one jump onto the target's position of the moment,
// spinning it on the way (counter-clockwise towards a target on the right), then (with a
// callback) explodes with a sound and calls back; the explosion particle plays at the target
// either way. The flight's tween id is "<object instance id>move".
#include <functional>
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "game/actors/CharacterBase.h"
#include "game/core/ObjectPool.h"
#include "game/core/ParticlePool.h"

class PersianBombScript : public CharacterBase {
 public:
  /// Jump power and count of the lob.
  static constexpr float kJumpPower = 1;
  static constexpr int kJumps = 1;

  static constexpr const char* commandAnim = "Command";
  static constexpr const char* idleAnim = "Idle";
  static constexpr const char* runAnim = "Run";
  static constexpr const char* walkAnim = "Walk";
  static constexpr const char* deadAnim = "Dead";
  static constexpr const char* fallAnim = "Fall";
  static constexpr const char* attackAnim = "Attack";
  static constexpr const char* winAnim = "Win";

  engine::Ref<engine::Object> spawnBomb;
  engine::Ref<ObjectPool> bombOjPooling;
  /// World units per second.
  float speedShot = 1;
  /// Degrees per second.
  float speedRotate = 1;
  engine::Ref<ParticlePool> effectExploreBombPooling;
  engine::Ref<engine::Object> target;
  /// The bomb in flight.
  engine::Ref<engine::Object> bombCurrent;
  /// A bomb is in flight.
  bool isShotting = false;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    CharacterBase::DescribeFields(f);
    f.Add("spawnBomb", &PersianBombScript::spawnBomb);
    f.Add("bombOjPooling", &PersianBombScript::bombOjPooling);
    f.Add("speedShot", &PersianBombScript::speedShot);
    f.Add("speedRotate", &PersianBombScript::speedRotate);
    f.Add("effectExploreBombPooling", &PersianBombScript::effectExploreBombPooling);
    f.Add("target", &PersianBombScript::target);
    f.Add("bombCurrent", &PersianBombScript::bombCurrent);
    f.Add("isShotting", &PersianBombScript::isShotting);
  }

  /// Kills the bomb's flight (instead of the owned sequences).
  void OnDestroy() override;
  /// Spins the bomb in flight.
  void OnUpdate() override;
  /// Throws at `target`; callShoted may be empty.
  void Shot(engine::Object* target, std::function<void()> callShoted);

  std::string MoveId() const;
};
