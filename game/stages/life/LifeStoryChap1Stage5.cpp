/*
 * Plays a noisy-neighbour story in three steps: the party, the waking and the bombing. RunStep
 * sets up one step, waits, advances stepAction and starts itself again, while sequences carry the
 * timing. A second routine, FlipCorotine, runs beside the steps from the first one on and keeps
 * turning the neighbour round until Explode stops it. Explode is the end point: it swaps the house
 * for loose pieces, kills the neighbour and calls ShowEnd.
 */
#include "game/stages/life/LifeStoryChap1Stage5.h"

#include "engine/render/SpriteRenderer.h"
#include "game/core/LevelManager.h"

STORYBET_REGISTER_COMPONENT(LifeStoryChap1Stage5, "LifeStoryChap1Stage5")

namespace {
namespace Tweens = engine::Tweens;
using engine::Ref;

// 1 leaves the figure unmirrored, -1 mirrors it; y and z are set to 1 as well.
void Face(HumanNormal& man, float x) { man.object()->transform().SetLocalScale({x, 1, 1}); }
}  // namespace

void LifeStoryChap1Stage5::OnCreate() {
  ChapStageBase::OnCreate();
  stepAction = StepAction::Step1;
}

void LifeStoryChap1Stage5::OnStart() {
  ChapStageBase::OnStart();
  for (auto* man : {&normalHumanLeft, &normalHumanRight})
    if (*man) (*man)->chapStage = Ref<ChapStageBase>(this);
  StartRoutine(RunStep());
}

void LifeStoryChap1Stage5::SetDataStart() {
  ChapStageBase::SetDataStart();
  if (levelManager) levelManager->SetTextQuest(TypeTextQuest::WhoDieFirst);
}

engine::Routine LifeStoryChap1Stage5::FlipCorotine(Ref<engine::Object> character) {
  isFlip = true;
  if (!character) co_return;
  // The scale is copied once and only the sign of x alternates: from 1 it becomes -1 at 3 seconds
  // and 1 again at 6.
  engine::Vec3 scale = character->transform().localScale();
  while (isFlip) {
    co_await engine::WaitForSeconds(3);
    // The character may have gone during the wait, so it is checked again before use.
    if (!character) co_return;
    scale.x = -scale.x;
    character->transform().SetLocalScale(scale);
  }
}

engine::Routine LifeStoryChap1Stage5::RunStep() {
  isRunningStep = true;
  AudioManager* audio = AudioManager::Instance();
  HumanNormal* sleeper = normalHumanLeft.get();
  HumanNormal* neighbour = normalHumanRight.get();
  if (!sleeper || !neighbour || !pointSetBomb || !pointLeftHumanSleep) co_return;  // a broken scene
  const Ref<engine::Object> walker(sleeper->object());
  switch (stepAction) {
    case StepAction::Step1:  // the party
      // The handle is kept so that Explode can stop the turning.
      flipCorotine = StartRoutine(FlipCorotine(Ref<engine::Object>(neighbour->object())));
      sleeper->SetPoseCharacter(HumanNormal::deadAnim, true);  // lying still, asleep: no death
      neighbour->SetActionCharacter(HumanNormal::jumpStartAnim, true);
      neighbour->TurnOnEmoji(CharacterEmoji::GetHight, 0);
      After(2, EndStep());
      break;
    case StepAction::Step2:  // the sleeper wakes; the question
      if (bomb) bomb->SetActive(true);
      if (rest) rest->SetActive(false);
      sleeper->TurnOnEmoji(CharacterEmoji::crazy, 0);
      sleeper->SetActionCharacter(HumanNormal::idleAnim, true);
      GetSequence()
          .Append(Tweens::MoveY(walker, neighbour->object()->transform().position().y, 0))
          .AppendInterval(2)
          .AppendCallback([this] { QuestionStep(); });
      break;
    case StepAction::Step3: {  // after Play, the bomb; ShowEnd frees this step
      sleeper->SetActionCharacter(HumanNormal::walkAnim, true);
      if (audio) soundWalk = Ref<AudioPlayer>(audio->PlayLooppedSound(DataGame::walkSound, 1, 0));
      const engine::Vec3 sleep = pointLeftHumanSleep->transform().position();
      // Stops 1.5 short of the bomb point: with the point at 6 he halts at 4.5 and sets the bomb
      // down ahead of him. Two walks of 4, the pause of 1 and the last 0.5 put the blast at 9.5.
      GetSequence()
          .Append(Tweens::MoveX(walker, pointSetBomb->transform().position().x - 1.5f, 4))
          .AppendCallback([this] {
            if (soundWalk) soundWalk->Pause();
            if (!normalHumanLeft) return;
            normalHumanLeft->SetActionCharacter(HumanNormal::bendDownAnim, false)
                .OnEvent(*this, [this](engine::TrackEntry, const engine::AnimationEvent&) {
                  if (!bomb || !pointSetBomb) return;
                  // Once the bomb hangs under the stage object, it stays at the point and does not
                  // follow the sleeper on his way back.
                  bomb->SetParent(object(), true);
                  bomb->transform().SetPosition(pointSetBomb->transform().position());
                });
            normalHumanLeft->AddActionCharacter(HumanNormal::idleAnim, true, 0);
          })
          .AppendInterval(1)
          .AppendCallback([this] {
            if (!normalHumanLeft) return;
            Face(*normalHumanLeft, -1);
            normalHumanLeft->SetActionCharacter(HumanNormal::walkAnim, true);
            if (soundWalk) soundWalk->UnPause();
          })
          .Append(Tweens::MoveX(walker, sleep.x, 4))
          .Append(Tweens::MoveY(walker, sleep.y, 0))
          .AppendCallback([this] {
            if (soundWalk) soundWalk->Pause();
            if (!normalHumanLeft) return;
            normalHumanLeft->SetPoseCharacter(HumanNormal::deadAnim, true);  // lies down again: no death
            Face(*normalHumanLeft, 1);
            if (rest) rest->SetActive(true);
            normalHumanLeft->TurnOffEmoji(true);
          })
          .AppendInterval(0.5f)
          .AppendCallback([this] { Explode(); });
      break;
    }
    default:
      break;  // past the last step: parked
  }
  co_await WaitForNextStep();
  stepAction = NextStep(stepAction);
  StartRoutine(RunStep());
}

void LifeStoryChap1Stage5::Explode() {
  if (bgHouseRight) bgHouseRight->SetActive(false);
  // Only the sprite is switched off; the bomb object itself stays active.
  if (bomb)
    if (auto* sprite = bomb->GetComponent<engine::SpriteRenderer>()) sprite->SetEnabled(false);
  // As dynamic bodies the pieces now move under physics; the house picture was hidden above, so it
  // does not cover for them.
  for (const auto& piece : rigisHouseRight)
    if (piece) piece->SetBodyType(engine::RigidbodyType2D::Dynamic);
  if (AudioManager* audio = AudioManager::Instance()) {
    audio->PlayEffect(DataGame::fireExplosionSound, 0.8f, 0);
    audio->PlayEffect(DataGame::crashSound, 0.8f, 0);
  }
  if (explosion) explosion->SetActive(true);
  if (normalHumanRight) DeathRoutine(*normalHumanRight, DataGame::deadBoySound, 1.3f, BubbleOff::EmojiAndText);
  // Without this the flip would go on mirroring the dead man every 3 seconds.
  if (flipCorotine) StopRoutine(flipCorotine);
  ShowEnd();
  if (AudioManager* audio = AudioManager::Instance()) audio->Stop(AudioManager::PlayingType::Music);
}
