#pragma once
// Physics level 6, the falling plank: two men with physics bodies stand on a plank held in place.
// After Play the plank is let go; both men show fear and fall with it, and a man dies when his
// body touches the spikes below. The left man's death ends the level a second later.
//
// The scene decides the answer: the plank hangs on a hinge right of its middle, so once free it
// tips down to the left; the left man, standing on the long arm, slides off first into the spikes
// (flagged correct) and the right man follows him down the slope. The plank is short (its low
// end comes to rest on the spikes at a steep slope) and nearly frictionless, so the men slide
// off it instead of riding it down and stopping on it.
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/actors/CharacterPhysicAnim.h"
#include "game/actors/HumanNormal.h"
#include "game/stages/physics/PhysicsPuzzleStage.h"

class PhysicalChap1Stage6 : public PhysicsPuzzleStage {
 public:
  enum class StepAction { Step1 = 0, Step2 = 1 };
  StepAction stepAction = StepAction::Step1;

  /// The two men as characters (bubbles, the blink out)...
  engine::Ref<HumanNormal> humanNormalLeft;
  engine::Ref<HumanNormal> humanNormalRight;
  /// ...and as physics figures.
  engine::Ref<CharacterPhysicAnim> normalLeftPhysic;
  engine::Ref<CharacterPhysicAnim> normalRightPhysic;
  /// The plank, frozen until Play.
  engine::Ref<engine::Rigidbody2D> rectangleHori;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    ChapStageBase::DescribeFields(f);
    f.Add("humanNormalLeft", &PhysicalChap1Stage6::humanNormalLeft, engine::Required);
    f.Add("humanNormalRight", &PhysicalChap1Stage6::humanNormalRight, engine::Required);
    f.Add("normalLeftPhysic", &PhysicalChap1Stage6::normalLeftPhysic, engine::Required);
    f.Add("normalRightPhysic", &PhysicalChap1Stage6::normalRightPhysic, engine::Required);
    f.Add("rectangleHori", &PhysicalChap1Stage6::rectangleHori, engine::Required);
  }

  void OnCreate() override;
  void OnStart() override;

 private:
  engine::Routine RunStep();
  /// A man's physics figure has died: he blinks out, his bubble closes, the death cry.
  static void Perish(HumanNormal& man);
};
