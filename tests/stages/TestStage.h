#pragma once
// The level-loop tests' stage, told on the stage framework: the swordsman walks up to the
// villager (step 1), the question "Who Die First ?" (step 2), and after Play he strikes, knocks the
// villager back and the villager dies (step 3). The villager is the correct pick.
#include <utility>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "game/core/ChapStageBase.h"
#include "stages/StandInCharacter.h"

class TestStage : public ChapStageBase {
 public:
  enum class StepAction { Step1 = 0, Step2 = 1, Step3 = 2 };
  StepAction stepAction = StepAction::Step1;

  engine::Ref<StandInCharacter> swordsman;
  engine::Ref<StandInCharacter> villager;
  /// Where the swordsman stops.
  engine::Ref<engine::Object> pointMeet;
  /// Seconds of the first walk; 0 makes step 1 an empty step.
  float walkSeconds = 1.5f;

  /// Each step the chain built, with the game time it was built at (past the last: the parked ones).
  std::vector<std::pair<int, double>> stepsBuilt;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    ChapStageBase::DescribeFields(f);
    f.Add("swordsman", &TestStage::swordsman);
    f.Add("villager", &TestStage::villager);
    f.Add("pointMeet", &TestStage::pointMeet);
    f.Add("walkSeconds", &TestStage::walkSeconds);
  }

  void OnCreate() override;
  void OnStart() override;
  void SetDataStart() override;

  /// Public for the tests that drive the end themselves.
  using ChapStageBase::QuestionStep;

 private:
  engine::Routine RunStep();
};
