#pragma once
// The rock-and-box puzzle of physics levels 9 and 10: two pushers on the ledges, one behind a rock
// on the left and one behind a box on the right, and two men below. After Play the left man pushes
// the rock at once while the right man walks up to the box before he shoves it; the rock and the
// box kill the men they strike, and only the box's victim ends the level, at once. The levels
// differ in the push and the timings.
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "engine/routine/Routine.h"
#include "game/actors/HumanNormal.h"
#include "game/actors/ObjectCollison.h"
#include "game/stages/physics/PhysicsPuzzleStage.h"

class RockAndBoxStage : public PhysicsPuzzleStage {
 public:
  enum class StepAction { Step1 = 0, Step2 = 1 };
  StepAction stepAction = StepAction::Step1;

  engine::Ref<HumanNormal> normalBottomLeft;
  engine::Ref<HumanNormal> normalBottomRight;
  /// The pushers of the rock and of the box.
  engine::Ref<HumanNormal> normalTopLeft;
  engine::Ref<HumanNormal> normalTopRight;
  engine::Ref<ObjectCollison> boxRight;
  engine::Ref<ObjectCollison> rockRollLeft;
  /// The pushers' walk targets (x only, read when the step starts).
  engine::Ref<engine::Object> pointMoveTopLeft;
  engine::Ref<engine::Object> pointMoveTopRight;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    ChapStageBase::DescribeFields(f);
    f.Add("normalBottomLeft", &RockAndBoxStage::normalBottomLeft, engine::Required);
    f.Add("normalBottomRight", &RockAndBoxStage::normalBottomRight, engine::Required);
    f.Add("normalTopLeft", &RockAndBoxStage::normalTopLeft, engine::Required);
    f.Add("normalTopRight", &RockAndBoxStage::normalTopRight, engine::Required);
    f.Add("boxRight", &RockAndBoxStage::boxRight, engine::Required);
    f.Add("rockRollLeft", &RockAndBoxStage::rockRollLeft, engine::Required);
    f.Add("pointMoveTopLeft", &RockAndBoxStage::pointMoveTopLeft, engine::Required);
    f.Add("pointMoveTopRight", &RockAndBoxStage::pointMoveTopRight, engine::Required);
  }

  void OnCreate() override;
  void OnStart() override;

 protected:
  /// How a level pushes.
  struct Push {
    /// The one-off force on the rock, to the right.
    float rockForce = 150;
    /// Seconds of the rock pusher's walk, and of the box pusher's walk before his shove.
    float rockWalkSeconds = 2;
    float boxWalkSeconds = 3;
    /// Seconds after Play when the rock is slowed to a quarter of its speed and almost loses its
    /// weight; 0 leaves it alone.
    float slowRockAfter = 0;
  };

  explicit RockAndBoxStage(Push push) : push_(push) {}

 private:
  engine::Routine RunStep();
  /// The question step: both pushers lean on their loads ("Walk_Push" as a pose); the question
  /// opens 1 s later.
  void PosePushers();
  /// The step after Play: the rock is pushed at once, the box at the end of its pusher's walk.
  void PushRockAndBox();
  engine::Rigidbody2D* RockBody() const { return BodyOf(rockRollLeft.get()); }

  const Push push_;
};
