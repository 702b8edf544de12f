/*
 * Plays a drop duel as a chain of steps, with the deaths arriving from outside that chain. RunStep
 * plays the beat of stepAction, waits, advances it and starts itself again, while the handlers
 * hooked up in OnCreate react whenever a physics driver reports a death.
 */
#include "game/stages/main/chap1/Chap1Stage3.h"

#include "engine/core/Object.h"
#include "game/core/LevelManager.h"

STORYBET_REGISTER_COMPONENT(Chap1Stage3, "Chap1Stage3")

void Chap1Stage3::OnCreate() {
  PhysicsDropStage::OnCreate();
  stepAction = StepAction::Step1;
  OnPhysicsDeath(humanSwordPhysic.get(), [this] { HumanSwordDead(); });
  OnPhysicsDeath(humanNormalPhysic.get(), [this] { HumanNormalDead(); });
}

void Chap1Stage3::OnStart() {
  PhysicsDropStage::OnStart();
  if (humanSword) humanSword->SetChapStage(this);
  if (humanNormal) humanNormal->SetChapStage(this);
  StartRoutine(RunStep());
}

void Chap1Stage3::SetDataStart() {
  PhysicsDropStage::SetDataStart();
  if (levelManager) levelManager->SetTextQuest(TypeTextQuest::WhoDieFirst);
}

engine::Routine Chap1Stage3::RunStep() {
  isRunningStep = true;
  switch (stepAction) {
    case StepAction::Step1: SmirkAndAsk(*humanSword, *humanNormal); break;
    // The first argument is the one who turns heavier; swapped, the ordinary man would get the
    // weight.
    case StepAction::Step2: TurnHeavier(*humanSword, *humanNormal); break;  // after Play
    case StepAction::Step3:  // the physics plays the rest
    default:
      break;  // past the last step: parked
  }
  co_await WaitForNextStep();
  stepAction = NextStep(stepAction);
  StartRoutine(RunStep());
}

void Chap1Stage3::HumanSwordDead() {
  // The flag says whether this death ends the level: false here, true for the ordinary man.
  if (humanSword) PhysicsDeath(*humanSword, false);
}

void Chap1Stage3::HumanNormalDead() {
  if (humanNormal) PhysicsDeath(*humanNormal, true);
}
