#pragma once
// Physics level 2, the rock on the scales: two men on a shelf, the right one pushing a rock; below,
// a balance beam and a man on the ground. After Play the rock is pushed off the shelf, the beam is
// let loose for a moment as the rock lands on it, and the first man the rock strikes dies.
//
// The scene decides the answer: the beam's hinge stands left of where the rock lands, so the rock
// tips the right arm down and rolls off it along the floor into the man on the ground (flagged
// correct). The push (a one-off force on a light rock) sends the rock away faster than the pusher
// walks, so it never touches him, and the shelf men stand behind it.
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/actors/HumanNormal.h"
#include "game/actors/ObjectCollison.h"
#include "game/stages/physics/PhysicsPuzzleStage.h"

class PhysicalChap1Stage2 : public PhysicsPuzzleStage {
 public:
  enum class StepAction { Step1 = 0, Step2 = 1 };
  StepAction stepAction = StepAction::Step1;

  engine::Ref<HumanNormal> normalShelfLeft;
  /// The pusher.
  engine::Ref<HumanNormal> normalShelfRight;
  engine::Ref<HumanNormal> normalOnGround;
  engine::Ref<ObjectCollison> rockRollRight;
  /// The balance beam's body.
  engine::Ref<engine::Rigidbody2D> lineScalesRigi;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    ChapStageBase::DescribeFields(f);
    f.Add("normalShelfLeft", &PhysicalChap1Stage2::normalShelfLeft, engine::Required);
    f.Add("normalShelfRight", &PhysicalChap1Stage2::normalShelfRight, engine::Required);
    f.Add("normalOnGround", &PhysicalChap1Stage2::normalOnGround, engine::Required);
    f.Add("rockRollRight", &PhysicalChap1Stage2::rockRollRight, engine::Required);
    f.Add("lineScalesRigi", &PhysicalChap1Stage2::lineScalesRigi, engine::Required);
  }

  void OnCreate() override;
  void OnStart() override;

  /// The rock's report of a man it struck: he dies, and the first death decides the level.
  void OnRockCollision(engine::Object* struck);

 private:
  engine::Routine RunStep();
  void SetBeam(engine::RigidbodyConstraints2D constraints);
};
