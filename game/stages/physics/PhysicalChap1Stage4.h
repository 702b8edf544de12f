#pragma once
// Physics level 4, two rocks: two men on a ledge lean on two rocks, two men wait below. After Play
// both rocks are pushed at once, one to each side, and the pushers walk after them; each rock kills
// the men it strikes, and the left-pushed rock's victim ends the level.
//
// The scene decides the answer: the two pushers stand back to back in the middle of the ledge. The
// right rock rolls off the ledge's right end straight onto the man standing just below it
// (flagged correct); the left rock drops off the other end onto the floor and rolls on to the man
// far out on the left, a second later. The rocks weigh 0.5: a push of 100 sets one rolling at
// about 2.7 units/s, faster than its pusher walks (at mass 1 a rock rolls slower than the right
// pusher and he walks into it), and the pushers stop short of the ledge's ends.
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "game/actors/HumanNormal.h"
#include "game/actors/ObjectCollison.h"
#include "game/stages/physics/PhysicsPuzzleStage.h"

class PhysicalChap1Stage4 : public PhysicsPuzzleStage {
 public:
  enum class StepAction { Step1 = 0, Step2 = 1 };
  StepAction stepAction = StepAction::Step1;

  engine::Ref<HumanNormal> normalBottomLeft;
  engine::Ref<HumanNormal> normalBottomRight;
  /// The pushers.
  engine::Ref<HumanNormal> normalTopLeft;
  engine::Ref<HumanNormal> normalTopRight;
  /// Pushed to the right and to the left.
  engine::Ref<ObjectCollison> rockRollRight;
  engine::Ref<ObjectCollison> rockRollLeft;
  /// The pushers' walk targets (x only).
  engine::Ref<engine::Object> pointMoveTopLeft;
  engine::Ref<engine::Object> pointMoveTopRight;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    ChapStageBase::DescribeFields(f);
    f.Add("normalBottomLeft", &PhysicalChap1Stage4::normalBottomLeft, engine::Required);
    f.Add("normalBottomRight", &PhysicalChap1Stage4::normalBottomRight, engine::Required);
    f.Add("normalTopLeft", &PhysicalChap1Stage4::normalTopLeft, engine::Required);
    f.Add("normalTopRight", &PhysicalChap1Stage4::normalTopRight, engine::Required);
    f.Add("rockRollRight", &PhysicalChap1Stage4::rockRollRight, engine::Required);
    f.Add("rockRollLeft", &PhysicalChap1Stage4::rockRollLeft, engine::Required);
    f.Add("pointMoveTopLeft", &PhysicalChap1Stage4::pointMoveTopLeft, engine::Required);
    f.Add("pointMoveTopRight", &PhysicalChap1Stage4::pointMoveTopRight, engine::Required);
  }

  void OnCreate() override;
  void OnStart() override;

 private:
  engine::Routine RunStep();
};
