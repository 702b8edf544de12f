/*
 * Plays a phone chat that ends in a shooting, as a chain of timed steps. OnStart links the
 * characters and the canvas to the stage, then starts RunStep, which plays the step named by
 * stepAction, waits for it to end, advances stepAction and starts itself again. Step1 starts the
 * typing loop that Chat later pauses, resumes and stops. Chat leads up to the question, and Shot
 * ends the level from an animation event rather than by handing over to another step.
 */
#include "game/stages/love/LoveStoryChap1Stage6.h"

#include <memory>

#include "game/core/LevelManager.h"

STORYBET_REGISTER_COMPONENT(LoveStoryChap1Stage6, "LoveStoryChap1Stage6")

void LoveStoryChap1Stage6::OnCreate() {
  ChapStageBase::OnCreate();
  stepAction = StepAction::Step1;
}

void LoveStoryChap1Stage6::OnStart() {
  ChapStageBase::OnStart();
  // These links are made before RunStep starts, and each is guarded because the scene references
  // are checked only there.
  if (humanBoy) humanBoy->chapStage = engine::Ref<ChapStageBase>(this);
  if (humanGirl) humanGirl->chapStage = engine::Ref<ChapStageBase>(this);
  if (canvasMess) canvasMess->worldCamera = cameraGame;
  StartRoutine(RunStep());
}

void LoveStoryChap1Stage6::SetDataStart() {
  ChapStageBase::SetDataStart();
  if (levelManager) levelManager->SetTextQuest(TypeTextQuest::WhoDieFirst);
}

engine::Routine LoveStoryChap1Stage6::RunStep() {
  isRunningStep = true;
  // Leaving here keeps isRunningStep true and starts no further RunStep, so the chain stops for
  // good.
  if (!humanBoy || !humanGirl || !chatingPopup || !pointMoveShot) co_return;  // a broken scene: nothing to tell
  switch (stepAction) {
    case StepAction::Step1:
      if (AudioManager* audio = AudioManager::Instance())
        soundTyping = engine::Ref<AudioPlayer>(audio->PlayLooppedSound(DataGame::typingSound, 1, 0));
      humanBoy->SetActionCharacter(HumanNormal::typingAnim, true);
      humanBoy->TurnOnEmoji(CharacterEmoji::Love, 0);
      humanGirl->SetActionCharacter(HumanPrincess::sitDownAnim, true);
      After(1, EndStep());
      break;
    case StepAction::Step2:
      Chat();
      break;
    case StepAction::Step3:
      Shot();  // ends through ShowEnd
      break;
    default:
      break;  // past the last step: parked
  }
  co_await WaitForNextStep();
  // The step must advance before the restart, since the new RunStep picks its case from
  // stepAction.
  stepAction = NextStep(stepAction);
  StartRoutine(RunStep());
}

// Every message is placed at an absolute time in one sequence. If durationTyping were 1, g would
// be 5: Mess1 to Mess5 show at 0, 5, 10, 15 and 20 s, he stops to think at 21, Mess6 follows at
// 26, Mess7 at 31 and the question at 36.
void LoveStoryChap1Stage6::Chat() {
  // One gap per message: the typing, and the time to read it.
  const float g = chatingPopup->durationTyping + 1 + 3;
  auto show = [this](MessageChat index) {
    return [this, index] {
      if (chatingPopup) chatingPopup->ShowMess(index);
    };
  };
  chatingPopup->ShowMess(MessageChat::Mess1);
  GetSequence()
      .InsertCallback(g, show(MessageChat::Mess2))
      .InsertCallback(2 * g,
                      [this] {
                        if (chatingPopup) chatingPopup->ShowMess(MessageChat::Mess3);
                        if (humanGirl) humanGirl->TurnOnEmoji(CharacterEmoji::Expressionless, 0);
                      })
      .InsertCallback(3 * g, show(MessageChat::Mess4))
      .InsertCallback(4 * g, show(MessageChat::Mess5))
      .InsertCallback(4 * g + 1,
                      [this] {
                        if (soundTyping) soundTyping->Pause();
                        if (!humanBoy) return;
                        humanBoy->TurnOnEmoji(CharacterEmoji::Think, 0);
                        humanBoy->SetActionCharacter(HumanNormal::idleSitDownAnim, true);
                      })
      .InsertCallback(4 * g + 6,
                      [this] {
                        // The thinking pause lasts 5 s, from 4g + 1 to 4g + 6, and every later
                        // time carries the same extra 6.
                        if (soundTyping) soundTyping->UnPause();
                        if (humanBoy) humanBoy->SetActionCharacter(HumanNormal::typingAnim, true);
                        if (chatingPopup) chatingPopup->ShowMess(MessageChat::Mess6);
                      })
      .InsertCallback(5 * g + 6,
                      [this] {
                        if (chatingPopup) chatingPopup->ShowMess(MessageChat::Mess7);
                        if (humanBoy) humanBoy->TurnOnEmoji(CharacterEmoji::Smirk, 0);
                        if (soundTyping) soundTyping->Stop();
                      })
      .InsertCallback(6 * g + 6, [this] { QuestionStep(); });
}

void LoveStoryChap1Stage6::Shot() {
  HumanNormal& boy = *humanBoy;
  boy.TurnOnEmoji(CharacterEmoji::Angry, 0);
  boy.SetActionCharacter(HumanNormal::idleSitDownAnim, true);
  // The shrinking runs in its own sequence, so its 0.3 s falls inside the 1.8 s wait below instead
  // of adding to it.
  GetSequence().Append(engine::Tweens::Scale(engine::Ref<engine::Object>(chatingPopup->object()), {0, 0, 0}, 0.3f));

  const engine::Ref<engine::Object> runner(boy.object());
  const engine::Vec3 shotPoint = pointMoveShot->transform().position();
  // One callback makes the run sound and a later one stops it; the shared holder lets both copied
  // lambdas reach the same player.
  auto run = std::make_shared<engine::Ref<AudioPlayer>>();
  GetSequence()
      .AppendInterval(1.8f)
      .AppendCallback([this, run] {
        if (humanBoy) humanBoy->SetActionCharacter(HumanNormal::runWithGunAnim, true);
        if (AudioManager* audio = AudioManager::Instance())
          *run = engine::Ref<AudioPlayer>(audio->PlayLooppedSound(DataGame::runSound, 1, 0));
      })
      .Append(engine::Tweens::MoveY(runner, shotPoint.y, 0))
      .Append(engine::Tweens::MoveX(runner, shotPoint.x, 1.5f).SetEase(engine::Ease::Linear))
      .AppendCallback([this, run] {
        if (*run) (*run)->Stop();
        if (!humanBoy) return;
        // The bullet leaves on the animation's event, not when the animation starts, about 3.3 s
        // (1.8 + 1.5) into the step at the earliest.
        humanBoy->SetActionCharacter(HumanNormal::fireAnim, false)
            .OnEvent(*this, [this](engine::TrackEntry, const engine::AnimationEvent&) {
              ShootBullet(bullet, {-8000, 0}, humanGirl);
            });
      });
}
