#pragma once
// Physics level 8, magnets: six men in two rows of three, the four outer men pushing magnets
// towards the middle man of their row, once before the question and again after Play; then the two
// lower magnets snap shut on the man in the middle of the lower row, who dies. No physics bodies:
// the magnets move by tweens.
//
// Each walker carries his magnet as a child, held out in front of him, so the magnets come along
// on the walks. The way-points stand 5.7 units outside the spot where the lower magnets meet, at
// the lower middle man (flagged correct).
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "game/actors/HumanNormal.h"
#include "game/stages/physics/PhysicsPuzzleStage.h"

class PhysicalChap1Stage8 : public PhysicsPuzzleStage {
 public:
  enum class StepAction { Step1 = 0, Step2 = 1 };
  StepAction stepAction = StepAction::Step1;

  engine::Ref<HumanNormal> humanNormalTopLeft;
  engine::Ref<HumanNormal> humanNormalTopCenter;
  engine::Ref<HumanNormal> humanNormalTopRight;
  engine::Ref<HumanNormal> humanNormalBottomLeft;
  /// The man the lower magnets close on.
  engine::Ref<HumanNormal> humanNormalBottomCenter;
  engine::Ref<HumanNormal> humanNormalBottomRight;
  /// The lower magnets; their children (the spark) switch on just before they close.
  engine::Ref<engine::Object> magnetBottomLeft;
  engine::Ref<engine::Object> magnetBottomRight;
  /// The upper magnets, moved only with their walkers.
  engine::Ref<engine::Object> magnetTopLeft;
  engine::Ref<engine::Object> magnetTopRight;
  /// The walks' marks (x only).
  engine::Ref<engine::Object> pointMoveLeft;
  engine::Ref<engine::Object> pointMoveRight;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    ChapStageBase::DescribeFields(f);
    f.Add("humanNormalTopLeft", &PhysicalChap1Stage8::humanNormalTopLeft, engine::Required);
    f.Add("humanNormalTopCenter", &PhysicalChap1Stage8::humanNormalTopCenter, engine::Required);
    f.Add("humanNormalTopRight", &PhysicalChap1Stage8::humanNormalTopRight, engine::Required);
    f.Add("humanNormalBottomLeft", &PhysicalChap1Stage8::humanNormalBottomLeft, engine::Required);
    f.Add("humanNormalBottomCenter", &PhysicalChap1Stage8::humanNormalBottomCenter, engine::Required);
    f.Add("humanNormalBottomRight", &PhysicalChap1Stage8::humanNormalBottomRight, engine::Required);
    f.Add("magnetBottomLeft", &PhysicalChap1Stage8::magnetBottomLeft, engine::Required);
    f.Add("magnetBottomRight", &PhysicalChap1Stage8::magnetBottomRight, engine::Required);
    f.Add("magnetTopLeft", &PhysicalChap1Stage8::magnetTopLeft, engine::Required);
    f.Add("magnetTopRight", &PhysicalChap1Stage8::magnetTopRight, engine::Required);
    f.Add("pointMoveLeft", &PhysicalChap1Stage8::pointMoveLeft, engine::Required);
    f.Add("pointMoveRight", &PhysicalChap1Stage8::pointMoveRight, engine::Required);
  }

  void OnCreate() override;
  void OnStart() override;

 private:
  engine::Routine RunStep();
  /// The four walkers lean into "Walk_Push" and move, joined, the left two to `leftX` and the
  /// right two to `rightX` in `seconds`; more can be appended to the returned sequence.
  engine::Sequence March(float leftX, float rightX, float seconds);
  /// The lower magnets have met on the middle man.
  void Crush();
};
