/*
 * Runs a short scripted level as a chain of routines: each RunStep plays one step, waits for the
 * go-ahead, moves stepAction on and starts the next RunStep.
 */
#include "stages/TestStage.h"

#include "engine/core/World.h"
#include "game/core/LevelManager.h"

STORYBET_REGISTER_COMPONENT(TestStage, "TestStage")

void TestStage::OnCreate() {
  ChapStageBase::OnCreate();
  stepAction = StepAction::Step1;
}

void TestStage::OnStart() {
  ChapStageBase::OnStart();
  if (swordsman) swordsman->chapStage = engine::Ref<ChapStageBase>(this);
  if (villager) villager->chapStage = engine::Ref<ChapStageBase>(this);
  StartRoutine(RunStep());
}

void TestStage::SetDataStart() {
  ChapStageBase::SetDataStart();
  if (levelManager) levelManager->SetTextQuest(TypeTextQuest::WhoDieFirst);
}

engine::Routine TestStage::RunStep() {
  isRunningStep = true;
  // Logged before the switch, so parked rounds are recorded too.
  stepsBuilt.emplace_back(static_cast<int>(stepAction), world()->time().time);
  switch (stepAction) {
    case StepAction::Step1:
      // EndStep() returns the callback a walk would run on arrival; with no walk it is called at
      // once.
      if (walkSeconds <= 0) EndStep()();
      else WalkToX(*swordsman, pointMeet->transform().position().x, walkSeconds, EndStep());
      break;
    case StepAction::Step2:
      After(0.3f, [this] { QuestionStep(); });
      break;
    case StepAction::Step3:
      swordsman->SetActionCharacter("Slash", false);
      swordsman->AddActionCharacter("Idle", true, 0);
      co_await engine::WaitForSeconds(0.3);
      KnockBack(*villager, 0.8f, 0.6f, 0.3f, 1.2f, 0.3f, 0.2f);
      DeathRoutine(*villager);
      ShowEnd();
      // This step hands no EndStep callback to anything, so it clears the flag itself.
      isRunningStep = false;
      break;
    default:
      break;  // past the last step: parked
  }
  co_await WaitForNextStep();
  stepAction = NextStep(stepAction);
  StartRoutine(RunStep());
}
