/*
 * Runs the drop with the extra weight on the giant and the ending tied to the swordsman. OnCreate
 * registers both death handlers before OnStart launches RunStep, which plays a step, waits,
 * advances stepAction and relaunches itself; the deaths come in beside that chain.
 */
#include "game/stages/main/chap1/Chap1Stage6.h"

#include "engine/core/Object.h"
#include "game/core/LevelManager.h"

STORYBET_REGISTER_COMPONENT(Chap1Stage6, "Chap1Stage6")

void Chap1Stage6::OnCreate() {
  PhysicsDropStage::OnCreate();
  stepAction = StepAction::Step1;
  OnPhysicsDeath(humanSwordPhysic.get(), [this] { HumanSwordDead(); });
  // HumanNormalDead is the giant's handler in this stage, whatever its name says.
  OnPhysicsDeath(humanGiantPhysic.get(), [this] { HumanNormalDead(); });
}

void Chap1Stage6::OnStart() {
  PhysicsDropStage::OnStart();
  if (humanSword) humanSword->SetChapStage(this);
  if (humanGiant) humanGiant->SetChapStage(this);
  StartRoutine(RunStep());
}

void Chap1Stage6::SetDataStart() {
  PhysicsDropStage::SetDataStart();
  if (levelManager) levelManager->SetTextQuest(TypeTextQuest::WhoDieFirst);
}

engine::Routine Chap1Stage6::RunStep() {
  isRunningStep = true;
  switch (stepAction) {
    case StepAction::Step1: SmirkAndAsk(*humanSword, *humanGiant); break;
    // The giant stands first because the first argument is the one made heavier.
    case StepAction::Step2: TurnHeavier(*humanGiant, *humanSword); break;  // after Play
    case StepAction::Step3:  // the physics plays the rest
    default:
      break;  // past the last step: parked
  }
  co_await WaitForNextStep();
  stepAction = NextStep(stepAction);
  StartRoutine(RunStep());
}

void Chap1Stage6::HumanSwordDead() {
  // True makes this the death that ends the level; the giant's handler passes false and the level
  // goes on.
  if (humanSword) PhysicsDeath(*humanSword, true);
}

void Chap1Stage6::HumanNormalDead() {
  if (humanGiant) PhysicsDeath(*humanGiant, false);
}
