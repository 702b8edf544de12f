/*
 * Plays the scene as a chain of steps. One pass of RunStep queues the tweens and callbacks for the
 * current stepAction, waits, advances stepAction and starts RunStep again. The third step ends in
 * the question instead of EndStep. In the fourth, timing passes from the sequence to the pick-up
 * animation, whose events drive PickUpNormalHuman, and then to the chair's contact, which calls
 * OnChairContact and ends the story. The sound fields carry running loops from one pass to the
 * next.
 */
#include "game/stages/life/LifeStoryChap1Stage1.h"

#include "game/core/LevelManager.h"
#include "game/stages/life/ThrownProp.h"

STORYBET_REGISTER_COMPONENT(LifeStoryChap1Stage1, "LifeStoryChap1Stage1")

void LifeStoryChap1Stage1::OnCreate() {
  ChapStageBase::OnCreate();
  stepAction = StepAction::Step1;
}

void LifeStoryChap1Stage1::OnStart() {
  ChapStageBase::OnStart();
  for (auto* man : {&normalHumanLeft, &normalHumanRight})
    if (*man) (*man)->chapStage = engine::Ref<ChapStageBase>(this);
  StartRoutine(RunStep());
}

void LifeStoryChap1Stage1::SetDataStart() {
  ChapStageBase::SetDataStart();
  if (levelManager) levelManager->SetTextQuest(TypeTextQuest::WhoDieFirst);
}

engine::Routine LifeStoryChap1Stage1::RunStep() {
  isRunningStep = true;
  AudioManager* audio = AudioManager::Instance();
  HumanNormal* left = normalHumanLeft.get();
  HumanNormal* right = normalHumanRight.get();
  // Only what the steps themselves use is checked here; the hand and the chairs are tested where
  // the animation events need them. Leaving here also skips the restart at the bottom, so the
  // chain stops.
  if (!left || !right || !pointMoveRightHuman) co_return;  // a broken scene: nothing to tell
  switch (stepAction) {
    case StepAction::Step1:
      left->SetActionCharacter(HumanNormal::typingAnim, true);
      right->SetActionCharacter(HumanNormal::typingAnim, true);
      soundTyping = Loop(DataGame::typingSound);
      GetSequence().AppendInterval(2).AppendCallback(EndStep());
      break;
    case StepAction::Step2:
      left->SetActionCharacter(HumanNormal::smokeAnim, true);
      if (audio) soundSmoking = engine::Ref<AudioPlayer>(audio->PlayEffect(DataGame::smokingSound, 1, 0));
      GetSequence()
          .AppendInterval(1.5f)
          .AppendCallback([this] {
            if (normalHumanLeft) normalHumanLeft->TurnOnEmoji(CharacterEmoji::SlightySmile, 0);
            if (normalHumanRight) normalHumanRight->TurnOnEmoji(CharacterEmoji::HardUnderstand, 0.4f);
            Effect(DataGame::coughSound);
          })
          .AppendInterval(2)
          .AppendCallback(EndStep());
      break;
    case StepAction::Step3: {
      if (soundTyping) soundTyping->Stop();
      right->SetActionCharacter(HumanNormal::walkAnim, true);
      soundWalk = Loop(DataGame::walkSound);
      // Two units past the smoker: with him at x 1 the walker stops at -1, on his left, and so has
      // to turn right to face him.
      const float targetX = left->object()->transform().position().x - 2;
      const engine::Ref<engine::Object> walker(right->object());
      // A move of zero seconds is a jump: he is put on the walking row first, then takes 2.3
      // seconds to cross.
      GetSequence()
          .Append(engine::Tweens::MoveY(walker, pointMoveRightHuman->transform().position().y, 0))
          .Append(engine::Tweens::MoveX(walker, targetX, 2.3f))
          .AppendCallback([this] {
            // Paused, not stopped, because the walk back in Step4 resumes this same loop.
            if (soundWalk) soundWalk->Pause();
            // This runs seconds after the step began, so the men are reached through the fields
            // and tested again, not through the local pointers.
            if (!normalHumanRight || !normalHumanLeft) return;
            Face(*normalHumanRight, Side::Right);
            normalHumanRight->SetActionCharacter(HumanNormal::commandAnim, true);
            normalHumanRight->TurnOnEmoji(CharacterEmoji::NoSmoking, 0.2f);
            normalHumanLeft->TurnOnEmoji(CharacterEmoji::Uncomfortable2, 0.6f);
          })
          .AppendInterval(2)
          .AppendCallback([this] {
            if (soundSmoking) soundSmoking->Stop();
            QuestionStep();
          });
      break;
    }
    case StepAction::Step4: {
      // The story ends through the smoker's chair; this step stays open until ShowEnd frees it.
      left->TurnOffEmoji(true);
      right->TurnOffEmoji(true);
      right->TurnOnEmoji(CharacterEmoji::Angry, 1);
      Face(*right, Side::Right);
      right->SetActionCharacter(HumanNormal::walkAnim, true);
      if (soundWalk) soundWalk->UnPause();
      GetSequence()
          .Append(engine::Tweens::MoveX(engine::Ref<engine::Object>(right->object()),
                                        pointMoveRightHuman->transform().position().x, 2.3f))
          .AppendCallback([this] {
            if (soundWalk) soundWalk->Stop();
            if (!normalHumanRight) return;
            // Played once, without looping. From here the animation's events set the pace, so the
            // sequence has no interval to keep in step with it.
            normalHumanRight->SetActionCharacter(HumanNormal::pickUpAnim, false)
                .OnEvent(*this, [this](engine::TrackEntry entry, const engine::AnimationEvent& e) {
                  PickUpNormalHuman(entry, e);
                });
          });
      break;
    }
    default:
      break;  // past the last step: parked
  }
  co_await WaitForNextStep();
  stepAction = NextStep(stepAction);
  // A fresh routine plays the next step, so the local pointers are read from the fields again.
  StartRoutine(RunStep());
}

void LifeStoryChap1Stage1::PickUpNormalHuman(engine::TrackEntry /*trackEntry*/, const engine::AnimationEvent& e) {
  if (!chairRight) return;
  if (e.name == "Hold") {
    if (!handNormalRight) return;
    // Parent first: the zero position is then relative to the hand and puts the chair in it.
    chairRight->SetParent(handNormalRight.get());
    chairRight->transform().SetLocalPosition({0, 0, 0});
  } else if (e.name == "Rotation") {
    if (normalHumanRight) normalHumanRight->object()->transform().SetLocalScale({-1, 1, 1});
  } else if (e.name == "Throw") {
    // Negative x sends the chair left, towards the smoker. The watch on his chair is set only at
    // the throw, so an earlier touch does not reach OnChairContact from here.
    ThrownProp::Launch(*chairRight, *object(), {-5000, 0});
    if (chairLeft) ThrownProp::WhenHit(*chairLeft, *this, [this] { OnChairContact(); });
  }
}

void LifeStoryChap1Stage1::OnChairContact() {
  if (!normalHumanLeft) return;
  Effect(DataGame::fireExplosionSound);
  DeathRoutine(*normalHumanLeft);
  Effect(DataGame::crashSound);
  ShowEnd();
}
