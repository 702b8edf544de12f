/*
 * Runs the domino level through the RunStep chain of act, wait, advance and restart. Step1 poses
 * the three pushers before the question; Step2 starts their walks, listens to the dominoes and
 * pushes the rocks. The rocks report nothing themselves: deaths come from the dominoes' strikes.
 */
#include "game/stages/physics/PhysicalChap1Stage5.h"

STORYBET_REGISTER_COMPONENT(PhysicalChap1Stage5, "PhysicalChap1Stage5")

void PhysicalChap1Stage5::OnCreate() {
  ChapStageBase::OnCreate();
  stepAction = StepAction::Step1;
}

void PhysicalChap1Stage5::OnStart() {
  ChapStageBase::OnStart();
  TakeCast(normal1Left, normal1Right);
  StartRoutine(RunStep());
}

engine::Routine PhysicalChap1Stage5::RunStep() {
  isRunningStep = true;
  switch (stepAction) {
    case StepAction::Step1:
      for (auto* pusher : {&normal1Right, &normal2Left, &normal3Right})
        if (*pusher) (*pusher)->SetActionCharacter(HumanNormal::walkPushAnim, false);
      After(1, [this] { QuestionStep(); });
      break;
    case StepAction::Step2: {
      // The level ends through the middle domino's victim; this step stays open until ShowEnd
      // frees it.
      const SharedSound walk = PlayWalkSound();
      // The walks share the one sound handle taken above.
      for (auto* pusher : {&normal1Right, &normal2Left, &normal3Right})
        if (*pusher) PushWalk(**pusher, (*pusher)->object()->transform().position().x - 1, 0.5f, walk);
      OnStrike(domino1.get(), [this](engine::Object* struck) { StrikeDown(struck); });
      // Only this domino's handler calls ShowEnd, in the same call as the kill and with no delay;
      // the outer two just strike men down.
      OnStrike(domino2.get(), [this](engine::Object* struck) {
        StrikeDown(struck);
        ShowEnd();
      });
      OnStrike(domino3.get(), [this](engine::Object* struck) { StrikeDown(struck); });
      // The pushes come last, when all three strike handlers are already in place.
      if (rockRoll1) rockRoll1->AddForce({-1200, 0});
      if (rockRoll2) rockRoll2->AddForce({1200, 0});
      if (rockRoll3) rockRoll3->AddForce({-1200, 0});
      break;
    }
    default:
      break;  // past the last step: parked
  }
  co_await WaitForNextStep();
  stepAction = NextStep(stepAction);
  StartRoutine(RunStep());
}
