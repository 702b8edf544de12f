/*
 * Plays the level as a chain of steps: RunStep carries out the current step, waits until it is
 * freed, moves stepAction on and starts itself again as a new routine. Step1 leads to the question
 * after a second; Step2 listens to the car and releases it, and OnCarCollision turns a struck man
 * into the ending.
 */
#include "game/stages/physics/PhysicalChap1Stage1.h"

#include "game/core/LevelManager.h"

STORYBET_REGISTER_COMPONENT(PhysicalChap1Stage1, "PhysicalChap1Stage1")

void PhysicalChap1Stage1::OnCreate() {
  ChapStageBase::OnCreate();
  stepAction = StepAction::Step1;
}

void PhysicalChap1Stage1::OnStart() {
  ChapStageBase::OnStart();
  TakeCast(normalCar, normalTop, normalDown);
  StartRoutine(RunStep());
}

void PhysicalChap1Stage1::OnCarCollision(engine::Object* struck) {
  HumanNormal* man = struck ? struck->GetComponent<HumanNormal>() : nullptr;
  // Null and objects without a HumanNormal are ignored, so contact with scenery neither kills nor
  // ends the level.
  if (!man) return;
  DeathRoutine(*man);
  ShowEnd();
}

engine::Routine PhysicalChap1Stage1::RunStep() {
  isRunningStep = true;
  switch (stepAction) {
    case StepAction::Step1:
      After(1, [this] { QuestionStep(); });
      break;
    case StepAction::Step2:
      // The level ends through the car's reports; this step stays open until ShowEnd frees it.
      if (car) {
        // The car keeps this callback, so it tests a Ref to the stage before using it; it is set
        // before SetRun so that no strike is missed.
        const engine::Ref<PhysicalChap1Stage1> self(this);
        car->callCollion = [self](engine::Object* struck) {
          if (self) self->OnCarCollision(struck);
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
