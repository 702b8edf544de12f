/*
 * Runs a toilet scene in four steps through a routine that restarts itself: RunStep plays the step
 * in stepAction, waits, advances it and starts again. KnockAndSquat leads up to the question,
 * Giant blows the left man up and lowers isRunningStep once the drop has landed, and Death closes
 * the story on the right man. The callbacks that touch the two men test them again, because they
 * run well after the check in RunStep.
 */
#include "game/stages/love/LoveStoryChap1Stage10.h"

#include <memory>

#include "engine/tween/Tweens.h"
#include "game/core/LevelManager.h"

STORYBET_REGISTER_COMPONENT(LoveStoryChap1Stage10, "LoveStoryChap1Stage10")

namespace {
/// "Ride_Car" looped without a cross-fade: the squat.
void Squat(HumanNormal& man) { man.SetActionCharacter(HumanNormal::rideCarAnim, true).SetMixDuration(0); }
}  // namespace

void LoveStoryChap1Stage10::OnCreate() {
  ChapStageBase::OnCreate();
  stepAction = StepAction::Step1;
}

void LoveStoryChap1Stage10::OnStart() {
  ChapStageBase::OnStart();
  if (humanNormalLeft) humanNormalLeft->chapStage = engine::Ref<ChapStageBase>(this);
  if (humanNormalRight) humanNormalRight->chapStage = engine::Ref<ChapStageBase>(this);
  StartRoutine(RunStep());
}

void LoveStoryChap1Stage10::SetDataStart() {
  ChapStageBase::SetDataStart();
  if (levelManager) levelManager->SetTextQuest(TypeTextQuest::WhoDieFirst);
}

engine::Routine LoveStoryChap1Stage10::RunStep() {
  isRunningStep = true;
  // The steps use these references without further tests when they begin; wcAnim, shit and
  // smokeEffect may be absent and are tested where they are used.
  if (!humanNormalLeft || !humanNormalRight || !pointMoveHumanLeftIn || !pointMoveHumanRightToDoor || !pointMakeShit ||
      !pointShitDrop)
    co_return;  // a broken scene: nothing to tell
  switch (stepAction) {
    case StepAction::Step1:
      ContentOnTheToilet(*humanNormalRight);
      break;
    case StepAction::Step2:
      KnockAndSquat();
      break;
    case StepAction::Step3:
      Giant();
      break;
    case StepAction::Step4:
      Death();  // ends through ShowEnd
      break;
    default:
      break;  // past the last step: parked
  }
  co_await WaitForNextStep();
  stepAction = NextStep(stepAction);
  StartRoutine(RunStep());
}

void LoveStoryChap1Stage10::KnockAndSquat() {
  const engine::Vec3 door = pointMoveHumanLeftIn->transform().position();
  const float toDoorX = pointMoveHumanRightToDoor->transform().position().x;
  // The player does not exist yet when the callbacks are built, so both hold one shared slot: the
  // first fills it and the later one stops the player through it. Without audio the slot stays
  // empty and the stop is skipped.
  auto walk = std::make_shared<engine::Ref<AudioPlayer>>();
  // The knock's own sequence is extended, so everything below follows the knock: 1 s of pause, 0.5
  // s of walking and 2 s of squatting put the question 3.5 s after it.
  KnockOnTheDoor(*humanNormalLeft, door.x, soundWalkHurt)
      .AppendInterval(1)
      .AppendCallback([this, walk] {
        if (!humanNormalLeft || !humanNormalRight) return;
        Shift(*humanNormalLeft, 0.15f, -0.5f);
        Squat(*humanNormalLeft);
        humanNormalRight->SetActionCharacter(HumanNormal::walkAnim, true);
        if (AudioManager* audio = AudioManager::Instance())
          *walk = engine::Ref<AudioPlayer>(audio->PlayLooppedSound(DataGame::walkSound, 1, 0));
      })
      .Append(engine::Tweens::MoveY(engine::Ref<engine::Object>(humanNormalRight->object()), door.y, 0))
      .Append(engine::Tweens::MoveX(engine::Ref<engine::Object>(humanNormalRight->object()), toDoorX, 0.5f)
                  .SetEase(engine::Ease::Linear))
      .AppendCallback([this, walk] {
        if (*walk) (*walk)->Stop();
        if (!humanNormalRight) return;
        Shift(*humanNormalRight, -0.15f, -0.55f);
        Squat(*humanNormalRight);
        humanNormalRight->TurnOnEmoji(CharacterEmoji::QuintingTongue, 0);
      })
      .AppendInterval(2)
      .AppendCallback([this] { QuestionStep(); });
}

void LoveStoryChap1Stage10::Giant() {
  HumanNormal& giant = *humanNormalLeft;
  giant.TurnOffEmojiAndTextVoice();
  if (giant.buttonSelect) giant.buttonSelect->Hide();
  // No cross-fade, so he leaves the squat at once and does not blend out of it while growing.
  giant.SetActionCharacter(HumanNormal::idleAnim, true).SetMixDuration(0);
  // Back exactly on the marker, which discards the offset he was given for the squat.
  giant.object()->transform().SetPosition(pointMoveHumanLeftIn->transform().position());
  // The x scale starts with the same sign as its target: from -1 to -15 he only grows, whereas
  // from 1 he would shrink through zero and flip on the way.
  giant.object()->transform().SetLocalScale({-1, 1, 1});
  const engine::Ref<engine::Object> body(giant.object());
  const engine::Vec3 seat = pointMakeShit->transform().position();
  const float dropY = pointShitDrop->transform().position().y;
  // He grows for 0.5 s and then sits down; after another 0.5 s, at 1 s, "Drop" plays, and the fall
  // of 0.3 s ends at 1.3 s.
  engine::Sequence s = GetSequence().Append(engine::Tweens::Scale(body, {-15, 15, 1}, 0.5f)).AppendCallback([this, seat] {
    if (!humanNormalLeft) return;
    humanNormalLeft->SetActionCharacter(HumanNormal::idleSitDownAnim, true);
    humanNormalLeft->object()->transform().SetPosition(seat);
  });
  s.AppendInterval(0.5f).AppendCallback([this] {
    if (wcAnim) wcAnim->Play("Drop");
  });
  if (shit) {
    const engine::Ref<engine::Object> dropping(shit.get());
    // Joined, so the prop grows while it falls and reaches full size as it lands.
    s.Append(engine::Tweens::Scale(dropping, {1.5f, 1.5f, 1}, 0.3f)).Join(engine::Tweens::MoveY(dropping, dropY, 0.3f));
  } else {
    // Without the prop the same time passes, so the sounds and the smoke still come at 1.3 s.
    s.AppendInterval(0.3f);
  }
  s.AppendCallback([this] {
    Effect(DataGame::smashTheDoorSound);
    Effect(DataGame::carExplosiveSound);
    if (smokeEffect) smokeEffect->Play();
    // Lowered as the last act of the sequence, so the step counts as running until the impact.
    isRunningStep = false;
  });
}

void LoveStoryChap1Stage10::Death() {
  HumanNormal& victim = *humanNormalRight;
  // The 0.55 cancels the -0.55 passed when he squatted, while the two x values of -0.15 add up to
  // -0.3.
  Shift(victim, -0.15f, 0.55f);
  victim.TurnOffEmojiAndTextVoice();
  victim.HandleDestroy();
  Effect(DataGame::deadBoySound);
  // Queued behind the squat: it starts when the squat's current loop ends.
  victim.AddActionCharacter(HumanNormal::deadAnim, true, 0);
  // Called at once, without waiting for the queued "Dead" loop to begin.
  ShowEnd();
}
