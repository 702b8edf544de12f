/*
 * Plays one level as a chain of steps. RunStep queues the beats of the current stepAction on tween
 * sequences, waits for the step to be ended, moves stepAction on and starts itself again. Step1
 * ends through its own sequence, while Step2 ends through KickLands, which the kick animation's
 * event calls. In Step4 the car's contact relay calls OnCarContact, which shows the end of the
 * story. The callbacks run long after RunStep has queued them, so they work on the member
 * references and check these again.
 */
#include "game/stages/life/LifeStoryChap1Stage9.h"

#include "game/actors/ObjectCollison.h"
#include "game/core/LevelManager.h"
#include "game/stages/life/QuickDeath.h"
#include "game/stages/life/ThrownProp.h"

STORYBET_REGISTER_COMPONENT(LifeStoryChap1Stage9, "LifeStoryChap1Stage9")

namespace {
namespace Tweens = engine::Tweens;
using engine::Ref;

// Size of the speech bubbles in Step1, shared by both chatterers so that their texts are laid out
// alike.
constexpr float kTextWidth = 172;
constexpr float kTextHeight = 65;

}  // namespace

void LifeStoryChap1Stage9::OnCreate() {
  ChapStageBase::OnCreate();
  stepAction = StepAction::Step1;
}

void LifeStoryChap1Stage9::OnStart() {
  ChapStageBase::OnStart();
  for (auto* man : {&humanNormalTopLeft, &humanNormalTopRight, &humanNormalBottomLeft, &humanNormalBottomCenter,
                    &humanNormalBottomRight, &humanNormalGuard, &humanNormalCar})
    if (*man) (*man)->chapStage = Ref<ChapStageBase>(this);
  // The girl is a HumanPrincess, so her reference has another type than the men's and cannot join
  // the list above.
  if (humanNormalGirl) humanNormalGirl->chapStage = Ref<ChapStageBase>(this);
  if (canvasBG) canvasBG->worldCamera = cameraGame;
  // Started last, so the cast has its stage and the canvas its camera before the first beat is
  // queued.
  StartRoutine(RunStep());
}

void LifeStoryChap1Stage9::SetDataStart() {
  ChapStageBase::SetDataStart();
  if (levelManager) levelManager->SetTextQuest(TypeTextQuest::WhoDieFirst);
}

engine::Routine LifeStoryChap1Stage9::FlashLight(float delay) {
  co_await engine::WaitForSeconds(delay);
  // The beam is checked anew in each half of a flash, because the routine is suspended in between
  // and the reference may have changed by then.
  for (int i = 0; i < 5; ++i) {
    if (lightGuard) lightGuard->SetActive(true);
    co_await engine::WaitForSeconds(0.1);
    if (lightGuard) lightGuard->SetActive(false);
    co_await engine::WaitForSeconds(0.1);
  }
}

void LifeStoryChap1Stage9::BottomRow(CharacterEmoji emoji) {
  for (const auto* man : {&humanNormalBottomLeft, &humanNormalBottomCenter, &humanNormalBottomRight})
    if (*man) (*man)->TurnOnEmoji(emoji, 0);
}

engine::Routine LifeStoryChap1Stage9::RunStep() {
  isRunningStep = true;
  // These raw pointers serve only the code that runs before the co_await below. Callbacks must not
  // capture them and go through the members instead.
  HumanNormal* topLeft = humanNormalTopLeft.get();
  HumanPrincess* girl = humanNormalGirl.get();
  HumanNormal* topRight = humanNormalTopRight.get();
  HumanNormal* guard = humanNormalGuard.get();
  // Leaving here skips the wait and the restart at the end, so the chain of steps stops. The cases
  // below may therefore use these pointers unchecked while they build their sequences.
  if (!topLeft || !girl || !topRight || !guard || !carAnim || !pointMoveCar || !pointMoveTopRight) co_return;  // broken
  switch (stepAction) {
    case StepAction::Step1:  // the chatter
      girl->SetActionCharacter(HumanPrincess::sitDownAnim, true);
      topRight->SetActionCharacter(HumanNormal::idleSitDownAnim, true);
      girl->TurnOnTextVoice("....", 0, kTextWidth, kTextHeight);
      topRight->TurnOnTextVoice("....", 0.5f, kTextWidth, kTextHeight);
      // Kept in a member because the chatter goes on past this step; Step2 stops it when the man
      // stands up.
      soundTalk = Loop(DataGame::talkSound);
      // The onlookers start to think at 3 s and the step ends at 4.5 s.
      GetSequence()
          .AppendInterval(3)
          .AppendCallback([this] {
            if (humanNormalTopLeft) humanNormalTopLeft->TurnOnEmoji(CharacterEmoji::Think, 0);
            BottomRow(CharacterEmoji::Think);
          })
          .AppendInterval(1.5f)
          .AppendCallback(EndStep());
      break;
    case StepAction::Step2: {  // the guard; the step ends after the kick's knock-back
      Ref<AudioPlayer> soundWalk;
      // The callback below captures this local by value, since the block is left long before the
      // guard arrives.
      soundWalk = Loop(DataGame::walkSound);
      guard->SetActionCharacter(HumanNormal::walkAnim, true);
      // The guard walks along x only, so this stays the height of his row. The man is later put at
      // it, level with the guard for the kick.
      const float guardY = guard->object()->transform().position().y;
      // The guard stops 1 unit to the right of the man: with the man at x = 2 he walks to x = 3.
      // He arrives at 3 s, the tongues come out at 3.5 s, the man stands up at 4.5 s and kicks at
      // 5.5 s.
      GetSequence()
          .Append(Tweens::MoveX(Ref<engine::Object>(guard->object()), topRight->object()->transform().position().x + 1, 3))
          .AppendCallback([this, soundWalk] {
            if (soundWalk) soundWalk->Stop();
            // Runs as a routine of its own, so the flashing overlaps the order for silence and the
            // tongues instead of delaying them.
            StartRoutine(FlashLight(0));
            if (!humanNormalGuard) return;
            humanNormalGuard->SetActionCharacter(HumanNormal::commandAnim, true);
            humanNormalGuard->TurnOnEmoji(CharacterEmoji::Silence, 0);
          })
          .AppendInterval(0.5f)
          .AppendCallback([this] {
            if (humanNormalGirl) humanNormalGirl->TurnOnEmoji(CharacterEmoji::QuintingTongue, 0);
            if (humanNormalTopRight) humanNormalTopRight->TurnOnEmoji(CharacterEmoji::QuintingTongue, 0);
          })
          .AppendInterval(1)
          .AppendCallback([this] {
            if (soundTalk) soundTalk->Stop();
            if (!humanNormalTopRight) return;
            humanNormalTopRight->SetActionCharacter(HumanNormal::idleAnim, true);
            humanNormalTopRight->object()->transform().SetLocalScale({1, 1, 1});
          })
          .Append(Tweens::MoveY(Ref<engine::Object>(topRight->object()), guardY, 0))
          .AppendInterval(1)
          .AppendCallback([this] {
            Effect(DataGame::kickSound);
            if (!humanNormalTopRight) return;
            humanNormalTopRight->TurnOnEmoji(CharacterEmoji::Angry, 0);
            // The animation's event decides when the blow lands, not a fixed interval. This
            // sequence has no EndStep of its own: Step2 goes on only through KickLands.
            humanNormalTopRight->SetActionCharacter(HumanNormal::kickAnim, false)
                .OnEvent(*this, [this](engine::TrackEntry, const engine::AnimationEvent&) { KickLands(); });
            // Queued behind the kick, which is not looped, so he returns to standing once it has
            // played.
            humanNormalTopRight->AddActionCharacter(HumanNormal::idleAnim, true, 0);
          });
      break;
    }
    case StepAction::Step3:  // the question, at once
      QuestionStep();
      break;
    case StepAction::Step4: {  // after Play, the car; ShowEnd frees this step
      const float topRightY = topRight->object()->transform().position().y;
      const float carX = carAnim->object()->transform().position().x;
      const float targetX = pointMoveCar->transform().position().x;
      topLeft->SetActionCharacter(HumanNormal::runAnim, true);
      topLeft->object()->transform().SetLocalScale({-1, 1, 1});
      topLeft->TurnOnEmoji(CharacterEmoji::Angry, 0);
      Ref<AudioPlayer> soundRun;
      soundRun = Loop(DataGame::runSound);
      const Ref<engine::Object> runner(topLeft->object());
      const Ref<engine::Object> car(carAnim->object());
      // He is set to the other man's row at once (0 s), runs to the car until 1.5 s, and the car
      // drives from 1.5 s to 3 s. Both x targets were read above, before anything moved.
      GetSequence()
          .Append(Tweens::MoveY(runner, topRightY, 0))
          .Append(Tweens::MoveX(runner, carX, 1.5f))
          .AppendCallback([this, soundRun] {
            if (!humanNormalTopLeft || !humanNormalCar || !carAnim) return;
            // He takes the seated man's place in the car.
            engine::Object* seat = humanNormalCar->object();
            // Position and scale are taken from the seated man before the parent changes, and that
            // man is hidden last because he supplies all three. Under the same parent the runner
            // is carried along as the seated man was; without a parent he goes under the stage's
            // object.
            engine::Object* taker = humanNormalTopLeft->object();
            humanNormalTopLeft->SortId("Gameplay", 4);
            taker->transform().SetPosition(seat->transform().position());
            taker->transform().SetLocalScale(seat->transform().lossyScale());
            taker->SetParent(seat->transform().parent() ? seat->transform().parent()->object() : object(), true);
            humanNormalTopLeft->SetActionCharacter(HumanNormal::rideCarAnim, true);
            seat->SetActive(false);
            // Paused, not stopped: the same player is resumed below as the footsteps of the
            // fleeing man.
            if (soundRun) soundRun->Pause();
            if (AudioManager* a = AudioManager::Instance())
              soundCarMove = Ref<AudioPlayer>(a->PlayLooppedSound(DataGame::carRunSound, 1, 0));
            carAnim->SetAnimation(0, rideCar, true);
            for (const auto& body : rigisColision)
              if (body) body->SetBodyType(engine::RigidbodyType2D::Dynamic);
            // Hooked up before the drive, which is appended after this callback, so a touch early
            // in the drive is reported too. OnCarContact is reached only through this relay.
            if (auto* relay = carAnim->object()->GetComponent<ObjectCollison>())
              ThrownProp::WhenHit(*relay, *this, [this] { OnCarContact(); });
            Effect(DataGame::crashSound, {.delay = 0.2f});
            const engine::Vec3 flee = pointMoveTopRight ? pointMoveTopRight->transform().position()
                                                        : humanNormalTopRight->object()->transform().position();
            // A second sequence, started from inside the first and running beside the car's drive.
            // Counted from the start of the step, the scream and flight begin at 1.8 s and he
            // arrives at 2.8 s, shortly before the car stops at 3 s. Appending these beats to the
            // outer sequence would hold the car back until he had fled.
            GetSequence()
                .AppendInterval(0.3f)
                .AppendCallback([this, soundRun] {
                  Effect(DataGame::screamMaleSound, {.volume = 1});
                  if (soundRun) soundRun->UnPause();
                  if (!humanNormalTopRight) return;
                  humanNormalTopRight->TurnOnEmoji(CharacterEmoji::Fear, 0);
                  humanNormalTopRight->SetActionCharacter(HumanNormal::runAnim, true);
                })
                .Append(Tweens::Move(Ref<engine::Object>(humanNormalTopRight ? humanNormalTopRight->object() : nullptr), flee, 1))
                .AppendCallback([this, soundRun] {
                  if (soundRun) soundRun->Stop();
                  if (!humanNormalTopRight) return;
                  humanNormalTopRight->SetActionCharacter(HumanNormal::scareAnim, true);
                  humanNormalTopRight->object()->transform().SetLocalScale({-1, 1, 1});
                });
          })
          .Append(Tweens::MoveX(car, targetX, 1.5f))
          .AppendCallback([this] {
            if (smokeCar) smokeCar->Stop();
            if (soundCarMove) soundCarMove->Stop();
            if (carAnim) carAnim->SetAnimation(0, idleCar, true);
          });
      break;
    }
    default:
      break;  // past the last step: parked
  }
  // Every case only queues its beats and falls through to here at once, so the wait covers the
  // whole playing time of the step. stepAction must be advanced before the restart, or the same
  // step would play again.
  co_await WaitForNextStep();
  stepAction = NextStep(stepAction);
  StartRoutine(RunStep());
}

void LifeStoryChap1Stage9::KickLands() {
  Effect(DataGame::deadBoySound);
  if (humanNormalGuard) QuickDeath::Play(*humanNormalGuard);
  if (humanNormalTopLeft) humanNormalTopLeft->TurnOnEmoji(CharacterEmoji::Fear, 0);
  if (!humanNormalGuard) return;
  // EndStep hangs on the sequence that KnockBack returns, so the question comes only after the
  // guard has finished flying back.
  KnockBack(*humanNormalGuard, 0.5f, 0.5f, 0.2f, 1, 0.2f, 0.2f).AppendCallback(EndStep());
}

void LifeStoryChap1Stage9::OnCarContact() {
  Effect(DataGame::carExplosiveSound);
  Effect(DataGame::deadGirl2Sound);
  if (humanNormalGirl) QuickDeath::Play(*humanNormalGirl);
  BottomRow(CharacterEmoji::SlightySmile);
  // Ends the story from the contact itself, whether or not the car's drive has finished.
  ShowEnd();
}
