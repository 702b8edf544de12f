#pragma once
// Physics level 9, rock and box: the left man pushes the rock at once, the right man walks for 3 s
// before he shoves the box; only the box's victim ends the level.
//
// The scene decides the answer: the rock rolls off the left ledge straight onto the man standing
// below its end (flagged correct), a couple of seconds before the box, shoved off the right ledge
// after the walk, lands on the other man. A push of 150 sets the rock (mass 1) rolling at about 2
// units/s, faster than its pusher walks; the box slides on a low friction so that the shove of 100
// tips it over the ledge's end.
#include "engine/core/Registry.h"
#include "engine/routine/Routine.h"
#include "game/stages/physics/RockAndBoxStage.h"

class PhysicalChap1Stage9 : public RockAndBoxStage {
 public:
  enum class StepAction { Step1 = 0, Step2 = 1 };
  StepAction stepAction = StepAction::Step1;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    RockAndBoxStage::DescribeFields(f);
  }

  void OnCreate() override;
  void OnStart() override;

 private:
  engine::Routine RunStep();
};
