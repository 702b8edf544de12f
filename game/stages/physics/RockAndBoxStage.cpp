#include "game/stages/physics/RockAndBoxStage.h"

void RockAndBoxStage::OnStart() {
  ChapStageBase::OnStart();
  AdoptCast({&normalBottomLeft, &normalBottomRight, &normalTopLeft, &normalTopRight});
}

void RockAndBoxStage::PosePushers() {
  for (auto* pusher : {&normalTopLeft, &normalTopRight})
    if (*pusher) (*pusher)->SetActionCharacter(HumanNormal::walkPushAnim, false);
  After(1, [this] { QuestionStep(); });
}

void RockAndBoxStage::PushRockAndBox(const Push& push) {
  const SharedSound walk = PlayWalkSound();
  if (normalTopLeft) normalTopLeft->SetActionCharacter(HumanNormal::walkPushAnim, true);
  if (engine::Rigidbody2D* rock = RockBody()) rock->AddForce({push.rockForce, 0});
  // The rock's pusher stops without ending the shared walk sound: the box's pusher still walks.
  if (normalTopLeft && pointMoveTopLeft)
    PushWalk(*normalTopLeft, pointMoveTopLeft->transform().position().x, push.rockWalkSeconds, nullptr);
  if (push.slowRockAfter > 0)
    After(push.slowRockAfter, [this] {
      if (engine::Rigidbody2D* rock = RockBody()) {
        rock->SetVelocity(rock->velocity() * 0.25f);
        rock->SetGravityScale(0.05f);
      }
    });
  if (normalTopRight && pointMoveTopRight)
    PushWalk(*normalTopRight, pointMoveTopRight->transform().position().x, push.boxWalkSeconds, walk, [this] {
      if (engine::Rigidbody2D* box = BodyOf(boxRight.get())) box->AddForce({-100, 0});
    });
  OnStrike(boxRight.get(), [this](engine::Object* struck) {
    StrikeDown(struck);
    ShowEnd();
  });
  OnStrike(rockRollLeft.get(), [this](engine::Object* struck) { StrikeDown(struck); });
}
