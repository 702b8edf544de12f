#pragma once
// What the two Spartan spear throwers share: a character that sends pooled spears from its launch
// point, on a homing arc at a target object (Shot) or straight at a point (ShotLine). A
// left-facing thrower's spear faces left too.
#include <functional>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "game/actors/ArrowPool.h"
#include "game/actors/CharacterBase.h"

class SpearThrower : public CharacterBase {
 public:
  static constexpr const char* idleAnim = "Idle";
  static constexpr const char* runAnim = "Run";
  static constexpr const char* walkAnim = "Walk";
  static constexpr const char* attackAnim = "Attack";
  static constexpr const char* deadAnim = "Dead";
  static constexpr const char* fallAnim = "Fall";
  static constexpr const char* kneelAnim = "Kneel";
  static constexpr const char* kneelStartAnim = "Kneel_Start";
  static constexpr const char* winAnim = "Win";

  /// Where projectiles leave.
  engine::Ref<engine::Object> spawnSpear;
  engine::Ref<ArrowPool> spearOjPooling;
  /// World units per second.
  float speed = 13;
  /// The last target given to Shot.
  engine::Ref<engine::Object> target;
  bool isShotting = false;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    CharacterBase::DescribeFields(f);
    f.Add("spawnSpear", &SpearThrower::spawnSpear);
    f.Add("spearOjPooling", &SpearThrower::spearOjPooling);
    f.Add("speed", &SpearThrower::speed);
    f.Add("target", &SpearThrower::target);
    f.Add("isShotting", &SpearThrower::isShotting);
  }

  /// Ballistic shot at `target`; callShoted (may be empty) runs on arrival.
  void Shot(engine::Object* target, std::function<void()> callShoted, bool isDestroyShoted);
  /// Straight shot at a point.
  void ShotLine(engine::Vec3 target, std::function<void()> callShoted, bool isDestroyShoted);
};
