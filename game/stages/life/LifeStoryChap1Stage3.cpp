/*
 * Plays an office quarrel as a chain of timed steps. RunStep starts the animations, looped sounds
 * and tweens of the step in stepAction, waits in WaitForNextStep, then moves stepAction on and
 * starts a fresh RunStep. Sequence callbacks do the timing inside a step; they run long after the
 * set-up, so they reach the men through the members and check them again. Loops kept in members
 * carry over, so a later step can resume what an earlier one paused. The finish is driven by
 * events: the fire animation calls Shoot, and a hit on the left chair calls OnChairContact.
 */
#include "game/stages/life/LifeStoryChap1Stage3.h"

#include "engine/physics/Rigidbody2D.h"
#include "game/core/LevelManager.h"
#include "game/stages/life/ThrownProp.h"

STORYBET_REGISTER_COMPONENT(LifeStoryChap1Stage3, "LifeStoryChap1Stage3")

namespace {
namespace Tweens = engine::Tweens;
using engine::Ref;

constexpr float kTextWidth = 172;
constexpr float kTextHeight = 65;

}  // namespace

void LifeStoryChap1Stage3::OnCreate() {
  ChapStageBase::OnCreate();
  stepAction = StepAction::Step1;
}

void LifeStoryChap1Stage3::OnStart() {
  ChapStageBase::OnStart();
  for (auto* man : {&normalHumanLeft, &normalHumanCenter, &normalHumanRight})
    if (*man) (*man)->chapStage = Ref<ChapStageBase>(this);
  StartRoutine(RunStep());
}

void LifeStoryChap1Stage3::SetDataStart() {
  ChapStageBase::SetDataStart();
  if (levelManager) levelManager->SetTextQuest(TypeTextQuest::WhoWon);
}

// The argument order decides who speaks first: the first bubble has delay 0, the second 0.5. Step
// 2 passes the left man first, step 3 the centre one, so the second chat opens from the other
// side.
void LifeStoryChap1Stage3::Chat(HumanNormal& first, const char* firstText, HumanNormal& second, const char* secondText) {
  for (HumanNormal* man : {&first, &second}) man->SetActionCharacter(HumanNormal::idleSitDownAnim, true);
  first.TurnOnTextVoice(firstText, 0, kTextWidth, kTextHeight);
  second.TurnOnTextVoice(secondText, 0.5f, kTextWidth, kTextHeight);
}

engine::Routine LifeStoryChap1Stage3::RunStep() {
  isRunningStep = true;
  HumanNormal* left = normalHumanLeft.get();
  HumanNormal* center = normalHumanCenter.get();
  HumanNormal* right = normalHumanRight.get();
  // Leaving here also skips the hand-over at the bottom, so one missing reference stops the whole
  // chain of steps, not just this one.
  if (!left || !center || !right || !pointMoveRightHuman || !pointMoveOutScreen) co_return;  // a broken scene
  const Ref<engine::Object> typist(right->object());
  switch (stepAction) {
    case StepAction::Step1:  // typing
      for (HumanNormal* man : {left, center, right}) man->SetActionCharacter(HumanNormal::typingAnim, true);
      soundTyping = Loop(DataGame::typingSound);
      After(2, EndStep());
      break;
    case StepAction::Step2:  // chatting
      Chat(*left, "....", *center, "...");
      soundTalking = Loop(DataGame::talkSound);
      GetSequence()
          .AppendInterval(1.5f)
          .AppendCallback([this] {
            if (!normalHumanRight) return;
            normalHumanRight->TurnOnEmoji(CharacterEmoji::Angry, 0);
            normalHumanRight->SetSortLayerEmojiAndTextLastSibling();
          })
          .AppendInterval(2)
          .AppendCallback(EndStep());
      break;
    case StepAction::Step3: {  // the call for silence; the question
      if (soundTyping) soundTyping->Pause();
      right->SetActionCharacter(HumanNormal::walkAnim, true);
      soundWalk = Loop(DataGame::walkSound);
      const float byCenterX = center->object()->transform().position().x + 1;
      const float deskX = pointMoveRightHuman->transform().position().x;
      // The left man's height stands for the seat line: the typist snaps to the walking line first
      // and is put back on this y after his return.
      const float seatedY = left->object()->transform().position().y;
      // The walk out takes 1.5, the silence order 2, the walk back 1.5 and the pause 1.5, so the
      // second chat starts at 6.5. Its own sequence adds 1.5 and 2, which brings the question at
      // about 10.
      GetSequence()
          .Append(Tweens::MoveY(typist, pointMoveRightHuman->transform().position().y, 0))
          .Append(Tweens::MoveX(typist, byCenterX, 1.5f))
          .AppendCallback([this] {
            if (soundWalk) soundWalk->Pause();
            if (!normalHumanRight || !normalHumanCenter || !normalHumanLeft) return;
            // The chatter stays audible until the command gesture has played through.
            normalHumanRight->SetActionCharacter(HumanNormal::commandAnim, true).OnComplete(*this, [this](engine::TrackEntry) {
              if (soundTalking) soundTalking->Pause();
            });
            normalHumanRight->TurnOnEmoji(CharacterEmoji::Silence, 0.2f);
            normalHumanCenter->TurnOnEmoji(CharacterEmoji::QuintingTongue, 0.6f);
            normalHumanLeft->TurnOnEmoji(CharacterEmoji::QuintingTongue, 0.6f);
          })
          .AppendInterval(2)
          .AppendCallback([this] {
            if (!normalHumanRight || !normalHumanCenter || !normalHumanLeft) return;
            for (HumanNormal* man : {normalHumanLeft.get(), normalHumanCenter.get(), normalHumanRight.get()})
              man->TurnOffEmoji(true);
            if (soundTyping) soundTyping->UnPause();
            normalHumanLeft->SetActionCharacter(HumanNormal::typingAnim, true);
            normalHumanCenter->SetActionCharacter(HumanNormal::typingAnim, true);
            if (soundWalk) soundWalk->Stop();  // the walk back is silent
            Face(*normalHumanRight, Side::Right);
            normalHumanRight->SetActionCharacter(HumanNormal::walkAnim, true);
          })
          .Append(Tweens::MoveX(typist, deskX, 1.5f))
          .Append(Tweens::MoveY(typist, seatedY, 0))
          .AppendCallback([this] {
            if (!normalHumanRight) return;
            Face(*normalHumanRight, Side::Left);
            normalHumanRight->SetActionCharacter(HumanNormal::typingAnim, true);
          })
          .AppendInterval(1.5f)
          .AppendCallback([this] {
            if (!normalHumanCenter || !normalHumanLeft) return;
            Chat(*normalHumanCenter, "....", *normalHumanLeft, "....");
            if (soundTalking) soundTalking->UnPause();
            GetSequence()
                .AppendInterval(1.5f)
                .AppendCallback([this] {
                  if (normalHumanRight) normalHumanRight->TurnOnEmoji(CharacterEmoji::Angry, 0);
                })
                .AppendInterval(2)
                .AppendCallback([this] {
                  // Talking is only paused because step 4 resumes it; the typing loop is not used
                  // again and is stopped.
                  if (soundTalking) soundTalking->Pause();
                  if (soundTyping) soundTyping->Stop();
                  QuestionStep();
                });
          });
      break;
    }
    case StepAction::Step4: {  // after Play, the gun; ShowEnd frees this step
      if (soundTalking) soundTalking->UnPause();
      // The last callback captures this local by value, which keeps the player reachable after
      // this block has ended.
      Ref<AudioPlayer> soundRun;
      soundRun = Loop(DataGame::runSound);
      Face(*right, Side::Right);
      right->SetActionCharacter(HumanNormal::runAnim, true);
      const engine::Vec3 out = pointMoveOutScreen->transform().position();
      const float deskX = pointMoveRightHuman->transform().position().x;
      // He leaves and returns at the height of the off-screen point. No tween puts him back on the
      // seat line, so he fires from that height, 2.5 + 2.5 = 5 after the step began.
      GetSequence()
          .Append(Tweens::MoveY(typist, out.y, 0))
          .Append(Tweens::MoveX(typist, out.x, 2.5f))
          .AppendCallback([this] {
            if (!normalHumanRight) return;
            Face(*normalHumanRight, Side::Left);
            normalHumanRight->SetActionCharacter(HumanNormal::runWithGunAnim, true);
          })
          .Append(Tweens::MoveX(typist, deskX, 2.5f))
          .AppendCallback([this, soundRun] {
            if (soundRun) soundRun->Stop();
            if (!normalHumanRight) return;
            normalHumanRight->SetActionCharacter(HumanNormal::fireAnim, false)
                .OnEvent(*this, [this](engine::TrackEntry, const engine::AnimationEvent&) { Shoot(); });
          });
      break;
    }
    default:
      break;  // past the last step: parked
  }
  co_await WaitForNextStep();
  // stepAction has to move on before the new routine starts, because its switch reads it. The
  // fresh start also fetches and checks the men again.
  stepAction = NextStep(stepAction);
  StartRoutine(RunStep());
}

void LifeStoryChap1Stage3::Shoot() {
  // Comes before the bullet check, so the chatter stops even when there is no bullet to fire.
  if (soundTalking) soundTalking->Stop();
  if (!bullet) return;
  bullet->SetActive(true);
  bullet->SetParent(object(), true);
  // An existing body is reused, so a repeated fire event does not add a second one. The force
  // points to negative x, the side the typist faces.
  auto* body = bullet->GetComponent<engine::Rigidbody2D>();
  if (!body) body = bullet->AddComponent<engine::Rigidbody2D>();
  body->AddForce({-5000, 0});
  Effect(DataGame::shootBulletSound);
  // The chair is watched only from the shot on, so an earlier touch does not end the story.
  if (chairLeft) ThrownProp::WhenHit(*chairLeft, *this, [this] { OnChairContact(); });
}

void LifeStoryChap1Stage3::OnChairContact() {
  if (bullet) bullet->SetActive(false);
  Effect(DataGame::rocketExplosionSound);
  Effect(DataGame::deadBoySound);
  Effect(DataGame::crashSound);
  // One cry was played above for both men, so DeathRoutine gets nullptr where level 4 passes a
  // sound.
  for (const auto* man : {&normalHumanLeft, &normalHumanCenter})
    if (*man) DeathRoutine(**man, nullptr);
  ShowEnd();
}
