#pragma once
// A horse: an animal with a saddle point where a rider sits (placed in the scene).
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "game/actors/AnimalBase.h"

class HorseScript : public AnimalBase {
 public:
  static constexpr const char* idleAnim = "Idle";
  static constexpr const char* walkAnim = "Walk";
  static constexpr const char* runAnim = "Run";

  /// Where a rider sits; scene data that stages use directly.
  engine::Ref<engine::Object> pointSaddle;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    AnimalBase::DescribeFields(f);
    f.Add("pointSaddle", &HorseScript::pointSaddle);
  }
};
