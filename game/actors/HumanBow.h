#pragma once
// An archer: a character that sends pooled projectiles from its launch point, on a homing arc at a
// target object (Shot) or straight at a point (ShotLine). A left-facing thrower's projectile
// faces left too.
#include <functional>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "game/actors/ArrowPool.h"
#include "game/actors/CharacterBase.h"

class HumanBow : public CharacterBase {
 public:
  static constexpr const char* idleAnim = "Idle";
  static constexpr const char* runAnim = "Run";
  static constexpr const char* walkAnim = "Walk";
  static constexpr const char* bowAttack = "Bow_Attack";
  static constexpr const char* deadAnim = "Dead";
  static constexpr const char* fallAnim = "Fall";
  static constexpr const char* winAnim = "Win";

  /// Where projectiles leave.
  engine::Ref<engine::Object> spawnArrow;
  engine::Ref<ArrowPool> arrowOjPooling;
  /// World units per second.
  float speed = 1;
  /// The last target given to Shot.
  engine::Ref<engine::Object> target;
  bool isShotting = false;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    CharacterBase::DescribeFields(f);
    f.Add("spawnArrow", &HumanBow::spawnArrow);
    f.Add("arrowOjPooling", &HumanBow::arrowOjPooling);
    f.Add("speed", &HumanBow::speed);
    f.Add("target", &HumanBow::target);
    f.Add("isShotting", &HumanBow::isShotting);
  }

  void OnStart() override;
  /// Ballistic shot at `target`; callShoted (may be empty) runs on arrival.
  void Shot(engine::Object* target, std::function<void()> callShoted, bool isDestroyShoted);
  /// Straight shot at a point.
  void ShotLine(engine::Vec3 target, std::function<void()> callShoted, bool isDestroyShoted);
};
