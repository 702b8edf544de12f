#include "game/stages/physics/PhysicalChap1Stage9.h"

STORYBET_REGISTER_COMPONENT(PhysicalChap1Stage9, "PhysicalChap1Stage9")

void PhysicalChap1Stage9::OnCreate() {
  ChapStageBase::OnCreate();
  stepAction = StepAction::Step1;
}

void PhysicalChap1Stage9::OnStart() {
  RockAndBoxStage::OnStart();
  StartRoutine(RunStep());
}

engine::Routine PhysicalChap1Stage9::RunStep() {
  isRunningStep = true;
  switch (stepAction) {
    case StepAction::Step1:
      PosePushers();
      break;
    case StepAction::Step2:
      // The level ends through the box's victim; this step stays open until ShowEnd frees it.
      PushRockAndBox({150, 2, 3, 0});
      break;
    default:
      break;  // past the last step: parked
  }
  co_await WaitForNextStep();
  stepAction = NextStep(stepAction);
  StartRoutine(RunStep());
}
