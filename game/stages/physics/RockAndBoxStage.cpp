/*
 * Runs the two-step puzzle: RunStep poses the pushers and opens the question, waits to be
 * released, then starts itself again for the push. PushRockAndBox sets everything going in one
 * call, and from there the walk arrivals, an optional timer and the strike handlers carry the
 * level until the box hits and ShowEnd is called.
 */
#include "game/stages/physics/RockAndBoxStage.h"

void RockAndBoxStage::OnCreate() {
  ChapStageBase::OnCreate();
  stepAction = StepAction::Step1;
}

void RockAndBoxStage::OnStart() {
  ChapStageBase::OnStart();
  TakeCast(normalBottomLeft, normalBottomRight, normalTopLeft, normalTopRight);
  StartRoutine(RunStep());
}

engine::Routine RockAndBoxStage::RunStep() {
  isRunningStep = true;
  switch (stepAction) {
    case StepAction::Step1:
      PosePushers();
      break;
    case StepAction::Step2:
      // The level ends through the box's victim; this step stays open until ShowEnd frees it.
      PushRockAndBox();
      break;
    default:
      break;  // past the last step: parked
  }
  co_await WaitForNextStep();
  stepAction = NextStep(stepAction);
  StartRoutine(RunStep());
}

void RockAndBoxStage::PosePushers() {
  for (auto* pusher : {&normalTopLeft, &normalTopRight})
    if (*pusher) (*pusher)->SetActionCharacter(HumanNormal::walkPushAnim, false);
  After(1, [this] { QuestionStep(); });
}

void RockAndBoxStage::PushRockAndBox() {
  const Push& push = push_;
  const SharedSound walk = PlayWalkSound();
  if (normalTopLeft) normalTopLeft->SetActionCharacter(HumanNormal::walkPushAnim, true);
  if (engine::Rigidbody2D* rock = RockBody()) rock->AddForce({push.rockForce, 0});
  // The rock's pusher stops without ending the shared walk sound: the box's pusher still walks.
  if (normalTopLeft && pointMoveTopLeft)
    PushWalk(*normalTopLeft, pointMoveTopLeft->transform().position().x, push.rockWalkSeconds, nullptr);
  if (push.slowRockAfter > 0)
    After(push.slowRockAfter, [this] {
      // Looked up again, since the body may be gone once the delay is over.
      if (engine::Rigidbody2D* rock = RockBody()) {
        // A rock rolling at 2 units/s goes on at 0.5.
        rock->SetVelocity(rock->velocity() * 0.25f);
        rock->SetGravityScale(0.05f);
      }
    });
  if (normalTopRight && pointMoveTopRight)
    PushWalk(*normalTopRight, pointMoveTopRight->transform().position().x, push.boxWalkSeconds, walk, [this] {
      // Negative x sends the box left, against the rock's direction.
      if (engine::Rigidbody2D* box = BodyOf(boxRight.get())) box->AddForce({-100, 0});
    });
  // The box's handler is in place before the shove, which waits for the walk to end.
  OnStrike(boxRight.get(), [this](engine::Object* struck) {
    StrikeDown(struck);
    ShowEnd();
  });
  OnStrike(rockRollLeft.get(), [this](engine::Object* struck) { StrikeDown(struck); });
}
