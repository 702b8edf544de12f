/*
 * Plays a three-step scene: a man peeps at a girl and scares her, the question is asked, and a
 * gunman who comes in with her fires at the peeper. RunStep starts the action for stepAction,
 * waits for it to finish, advances and starts itself again, while the actions go on in tween
 * sequences. The shot leaves the sequence at its end: the fire animation's event calls OnFire,
 * which readies the peeper's physics and launches the bullet.
 */
#include "game/stages/love/LoveStoryChap1Stage8.h"

#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/tween/Tweens.h"
#include "game/core/LevelManager.h"

STORYBET_REGISTER_COMPONENT(LoveStoryChap1Stage8, "LoveStoryChap1Stage8")

void LoveStoryChap1Stage8::OnCreate() {
  ChapStageBase::OnCreate();
  stepAction = StepAction::Step1;
}

void LoveStoryChap1Stage8::OnStart() {
  ChapStageBase::OnStart();
  // The actors are linked to the stage before RunStep gives them their first action.
  for (CharacterBase* c : Cast(humanNormalLeft, humanNormalRight, humanGirl))
    if (c) c->chapStage = engine::Ref<ChapStageBase>(this);
  StartRoutine(RunStep());
}

void LoveStoryChap1Stage8::SetDataStart() {
  ChapStageBase::SetDataStart();
  if (levelManager) levelManager->SetTextQuest(TypeTextQuest::WhoDieFirst);
}

engine::Routine LoveStoryChap1Stage8::RunStep() {
  isRunningStep = true;
  // Peep and Shot dereference these while building their sequences, so the test has to come first.
  // Their callbacks check the actors again, as they run later.
  if (!humanNormalLeft || !humanNormalRight || !humanGirl || !pointMoveHumanLeftIn || !pointMoveHumanLeftSeen ||
      !pointMoveHumanGirlOut || !pointMoveHumanRightIn || !pointMoveHumanGirlScream)
    co_return;  // a broken scene: nothing to tell
  switch (stepAction) {
    case StepAction::Step1:
      Peep();
      break;
    case StepAction::Step2:
      QuestionStep();
      break;
    case StepAction::Step3:
      Shot();  // ends through ShowEnd
      break;
    default:
      break;  // Step4 has no action: the chain parks here
  }
  co_await WaitForNextStep();
  // The restarted routine reads this field, so it must move on first.
  stepAction = NextStep(stepAction);
  StartRoutine(RunStep());
}

// One sequence sets the whole pace: 3 s walk, 1.5 s pause, 1 s jump, 1 s pause, 0.1 s start by the
// girl and 1 s of screaming, so the step ends after 7.6 s. Both targets are read up front, before
// anyone moves.
void LoveStoryChap1Stage8::Peep() {
  HumanNormal& peeper = *humanNormalLeft;
  humanGirl->TurnOnEmoji(CharacterEmoji::SlightySmile, 0);
  peeper.TurnOnEmoji(CharacterEmoji::SlightySmile, 1);
  peeper.SetActionCharacter(HumanNormal::walkAnim, true);
  if (AudioManager* audio = AudioManager::Instance())
    soundWalk = engine::Ref<AudioPlayer>(audio->PlayLooppedSound(DataGame::walkSound, 1, 0));
  const engine::Vec3 spot = pointMoveHumanLeftSeen->transform().position();
  const engine::Vec3 scream = pointMoveHumanGirlScream->transform().position();
  GetSequence()
      .Append(engine::Tweens::MoveX(Target(peeper), pointMoveHumanLeftIn->transform().position().x, 3).SetEase(engine::Ease::Linear))
      .AppendCallback([this] {
        if (soundWalk) soundWalk->Pause();
        if (!humanNormalLeft) return;
        humanNormalLeft->SetActionCharacter(HumanNormal::idleAnim, true);
        humanNormalLeft->TurnOnEmoji(CharacterEmoji::QuintingTongue, 0);
      })
      .AppendInterval(1.5f)
      .AppendCallback([this] {
        Effect(DataGame::jump2Sound);
        Effect(DataGame::hitSound, {.delay = 0.14f});
        if (!humanNormalLeft) return;
        // The three jump phases are queued here, while the 1 s Jump tween that follows does the
        // actual moving. A change to that duration should be matched with the 0.5 delay of the
        // landing phase.
        humanNormalLeft->SetActionCharacter(HumanNormal::jumpStartAnim, false);
        humanNormalLeft->AddActionCharacter(HumanNormal::jumpUpAnim, true, 0);
        humanNormalLeft->AddActionCharacter(HumanNormal::jumpEndAnim, true, 0.5f);
      })
      .Append(engine::Tweens::Jump(Target(peeper), spot, 1, 1, 1).SetEase(engine::Ease::Linear))
      .AppendCallback([this] {
        // The queued landing animation is set to repeat, so idle has to replace it once the jump
        // tween is over.
        if (humanNormalLeft) humanNormalLeft->SetActionCharacter(HumanNormal::idleAnim, true);
      })
      .AppendInterval(1)
      .Append(engine::Tweens::Move(Target(*humanGirl), scream, 0.1f).SetEase(engine::Ease::Linear))
      .AppendCallback([this] {
        if (!humanGirl) return;
        Face(*humanGirl, Side::Left);
        humanGirl->TurnOnEmoji(CharacterEmoji::Fear, 0);
        humanGirl->SetActionCharacter(HumanPrincess::scareAnim, true);
        Effect(DataGame::screamWomenSound);
      })
      .AppendInterval(1)
      .AppendCallback(EndStep());
}

// The girl first runs out for 2 s, then turns and comes in again together with the gunman. The
// second leg is joined and lasts 1.5 s for both, so they stop at the same moment and the fire
// animation starts 3.5 s into the step.
void LoveStoryChap1Stage8::Shot() {
  HumanPrincess& girl = *humanGirl;
  girl.SetActionCharacter(HumanPrincess::runAnim, true);
  Face(girl, Side::Right);
  if (AudioManager* audio = AudioManager::Instance())
    soundRun = engine::Ref<AudioPlayer>(audio->PlayLooppedSound(DataGame::runSound, 1, 0));
  // Shared by both runners to keep their spacing: with the gunman stopping at x 4, the girl stops
  // at 5.5, on his right and out of the leftward line of fire.
  const float shootX = pointMoveHumanRightIn->transform().position().x;
  GetSequence()
      .Append(engine::Tweens::MoveX(Target(girl), pointMoveHumanGirlOut->transform().position().x, 2).SetEase(engine::Ease::Linear))
      .AppendCallback([this] {
        if (humanGirl) Face(*humanGirl, Side::Left);
        if (humanNormalRight) humanNormalRight->SetActionCharacter(HumanNormal::runWithGunAnim, true);
      })
      .Append(engine::Tweens::MoveX(Target(girl), shootX + 1.5f, 1.5f).SetEase(engine::Ease::Linear))
      .Join(engine::Tweens::MoveX(Target(*humanNormalRight), shootX, 1.5f).SetEase(engine::Ease::Linear))
      .AppendCallback([this] {
        if (humanGirl) humanGirl->SetActionCharacter(HumanPrincess::idleAnim, true);
        if (soundRun) soundRun->Stop();
        if (!humanNormalRight) return;
        // Only the animation starts here. The bullet waits for the animation's event, so it leaves
        // in time with the gunman's movement.
        humanNormalRight->SetActionCharacter(HumanNormal::fireAnim, false)
            .OnEvent(*this, [this](engine::TrackEntry, const engine::AnimationEvent&) { OnFire(); });
      });
}

// The peeper was moved by tweens until now. His collider is enabled and his body made dynamic
// before the bullet is launched, so that physics can act on him when it arrives. A component he
// lacks is skipped.
void LoveStoryChap1Stage8::OnFire() {
  if (humanNormalLeft) {
    engine::Object* peeper = humanNormalLeft->object();
    if (auto* box = peeper->GetComponent<engine::BoxCollider2D>()) box->SetEnabled(true);
    if (auto* body = peeper->GetComponent<engine::Rigidbody2D>()) body->SetBodyType(engine::RigidbodyType2D::Dynamic);
  }
  // The negative x sends the bullet left, towards the peeper, who is also passed along as its
  // target.
  ShootBullet(bullet, {-5000, 0}, humanNormalLeft);
}
