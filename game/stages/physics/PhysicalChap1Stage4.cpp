/*
 * Runs the two-rock level through the RunStep chain, which does one step, waits and restarts
 * itself with the next stepAction. Step1 poses both pushers and asks the question. Step2 starts
 * both walks, registers the strike handlers and then pushes the rocks apart with equal, opposite
 * forces.
 */
#include "game/stages/physics/PhysicalChap1Stage4.h"

STORYBET_REGISTER_COMPONENT(PhysicalChap1Stage4, "PhysicalChap1Stage4")

using engine::RigidbodyConstraints2D;

void PhysicalChap1Stage4::OnCreate() {
  ChapStageBase::OnCreate();
  stepAction = StepAction::Step1;
}

void PhysicalChap1Stage4::OnStart() {
  ChapStageBase::OnStart();
  TakeCast(normalBottomLeft, normalBottomRight, normalTopLeft, normalTopRight);
  StartRoutine(RunStep());
}

engine::Routine PhysicalChap1Stage4::RunStep() {
  isRunningStep = true;
  switch (stepAction) {
    case StepAction::Step1:
      // The list holds pointers to the Ref members, hence the double dereference; a missing man is
      // skipped.
      for (auto* pusher : {&normalTopLeft, &normalTopRight})
        if (*pusher) (*pusher)->SetActionCharacter(HumanNormal::walkPushAnim, false);
      After(1, [this] { QuestionStep(); });
      break;
    case StepAction::Step2: {
      // The level ends through the left rock's victim; this step stays open until ShowEnd frees it.
      const SharedSound walk = PlayWalkSound();
      if (normalTopLeft && pointMoveTopLeft)
        PushWalk(*normalTopLeft, pointMoveTopLeft->transform().position().x, 1.6f, walk);
      if (normalTopRight && pointMoveTopRight)
        PushWalk(*normalTopRight, pointMoveTopRight->transform().position().x, 1.1f, walk);
      // This rock only kills. The ending hangs on the left rock's handler, 1.5 s after its report,
      // so an earlier victim here does not end the level.
      OnStrike(rockRollRight.get(), [this](engine::Object* struck) { StrikeDown(struck); });
      OnStrike(rockRollLeft.get(), [this](engine::Object* struck) {
        StrikeDown(struck);
        After(1.5f, [this] { ShowEnd(); });
      });
      if (engine::Rigidbody2D* rock = BodyOf(rockRollRight.get())) {
        rock->SetConstraints(RigidbodyConstraints2D::None);
        rock->AddForce({100, 0});
      }
      if (engine::Rigidbody2D* rock = BodyOf(rockRollLeft.get())) {
        rock->AddForce({-100, 0});
        rock->SetConstraints(RigidbodyConstraints2D::None);
      }
      break;
    }
    default:
      break;  // past the last step: parked
  }
  co_await WaitForNextStep();
  stepAction = NextStep(stepAction);
  StartRoutine(RunStep());
}
