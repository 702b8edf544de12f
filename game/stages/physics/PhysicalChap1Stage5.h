#pragma once
// Physics level 5, rocks and dominoes: three pushers stand each by a rock on a block, each rock
// once pushed knocks over a domino, and each domino falls on the men in its way. Every man a domino
// strikes dies; the second domino's victim ends the level at once.
//
// The scene decides the answer: the rocks roll on blocks a unit above the floor, so each strikes
// its domino above the domino's middle and tips it away from the block. The middle rock starts
// nearest its domino, so the middle domino (pushed right) lands on its man first (flagged
// correct); the outer two land a moment later. The rocks are heavy (mass 8: a push of 1200 sets one
// rolling at about 2 units/s) and the dominoes weigh 3, so a struck domino tips over rather than
// flies off.
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/actors/HumanNormal.h"
#include "game/actors/ObjectCollison.h"
#include "game/stages/physics/PhysicsPuzzleStage.h"

class PhysicalChap1Stage5 : public PhysicsPuzzleStage {
 public:
  enum class StepAction { Step1 = 0, Step2 = 1 };
  StepAction stepAction = StepAction::Step1;

  /// A left and a right man at each rock; normal1Right, normal2Left and normal3Right push.
  engine::Ref<HumanNormal> normal1Left;
  engine::Ref<HumanNormal> normal1Right;
  engine::Ref<HumanNormal> normal2Left;
  engine::Ref<HumanNormal> normal2Right;
  engine::Ref<HumanNormal> normal3Left;
  engine::Ref<HumanNormal> normal3Right;
  /// Pushed left, right and left.
  engine::Ref<engine::Rigidbody2D> rockRoll1;
  engine::Ref<engine::Rigidbody2D> rockRoll2;
  engine::Ref<engine::Rigidbody2D> rockRoll3;
  engine::Ref<ObjectCollison> domino1;
  engine::Ref<ObjectCollison> domino2;
  engine::Ref<ObjectCollison> domino3;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    ChapStageBase::DescribeFields(f);
    f.Add("normal1Left", &PhysicalChap1Stage5::normal1Left, engine::Required);
    f.Add("normal1Right", &PhysicalChap1Stage5::normal1Right, engine::Required);
    f.Add("normal2Left", &PhysicalChap1Stage5::normal2Left, engine::Required);
    f.Add("normal2Right", &PhysicalChap1Stage5::normal2Right, engine::Required);
    f.Add("normal3Left", &PhysicalChap1Stage5::normal3Left, engine::Required);
    f.Add("normal3Right", &PhysicalChap1Stage5::normal3Right, engine::Required);
    f.Add("rockRoll1", &PhysicalChap1Stage5::rockRoll1, engine::Required);
    f.Add("rockRoll2", &PhysicalChap1Stage5::rockRoll2, engine::Required);
    f.Add("rockRoll3", &PhysicalChap1Stage5::rockRoll3, engine::Required);
    f.Add("domino1", &PhysicalChap1Stage5::domino1, engine::Required);
    f.Add("domino2", &PhysicalChap1Stage5::domino2, engine::Required);
    f.Add("domino3", &PhysicalChap1Stage5::domino3, engine::Required);
  }

  void OnCreate() override;
  void OnStart() override;

 private:
  engine::Routine RunStep();
};
