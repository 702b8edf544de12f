#include "game/stages/physics/PhysicalChap1Stage3.h"

STORYBET_REGISTER_COMPONENT(PhysicalChap1Stage3, "PhysicalChap1Stage3")

void PhysicalChap1Stage3::OnCreate() {
  ChapStageBase::OnCreate();
  stepAction = StepAction::Step1;
}

void PhysicalChap1Stage3::OnStart() {
  ChapStageBase::OnStart();
  TakeCast(normalCar, normalTop, normalDown);
  StartRoutine(RunStep());
}

void PhysicalChap1Stage3::OnCarDead() {
  if (effectExplosion) effectExplosion->Play();
  ShowEnd();
}

engine::Routine PhysicalChap1Stage3::RunStep() {
  isRunningStep = true;
  switch (stepAction) {
    case StepAction::Step1:
      After(1, [this] { QuestionStep(); });
      break;
    case StepAction::Step2:
      // The level ends through the car's crash; this step stays open until ShowEnd frees it. The
      // car's reports of the people it runs into are not listened to here.
      if (car) {
        const engine::Ref<PhysicalChap1Stage3> self(this);
        car->callDead = [self] {
          if (self) self->OnCarDead();
        };
        car->SetRun(true);
      }
      break;
    default:
      break;  // past the last step: parked
  }
  co_await WaitForNextStep();
  stepAction = NextStep(stepAction);
  StartRoutine(RunStep());
}
