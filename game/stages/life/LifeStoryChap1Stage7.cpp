/*
 * Tells the level through tween sequences, several of which may run side by side. RunStep builds
 * the sequence for the current stepAction, waits to be released, advances and starts a new run of
 * itself; Shoot takes over from the fire animation in the last step and leads to the ending. The
 * steps share soundWalk, which Step1 creates and pauses and Step2 resumes and finally stops, so
 * they depend on running in that order. Callbacks fire long after they were queued and therefore
 * test the characters again.
 */
#include "game/stages/life/LifeStoryChap1Stage7.h"

#include "game/core/LevelManager.h"

STORYBET_REGISTER_COMPONENT(LifeStoryChap1Stage7, "LifeStoryChap1Stage7")

namespace {
namespace Tweens = engine::Tweens;
using engine::Ref;

// Gives the tweens the object behind a character; a missing character yields an empty Ref instead
// of a null access.
Ref<engine::Object> Of(const Ref<HumanNormal>& man) { return Ref<engine::Object>(man ? man->object() : nullptr); }
// Starts a looped animation and passes over a missing character, so callers need no test of their
// own.
void Play(const Ref<HumanNormal>& man, const char* animation) {
  if (man) man->SetActionCharacter(animation, true);
}
}  // namespace

void LifeStoryChap1Stage7::OnCreate() {
  ChapStageBase::OnCreate();
  // Set before OnStart launches the first RunStep, which picks its case from this value.
  stepAction = StepAction::Step1;
}

void LifeStoryChap1Stage7::OnStart() {
  ChapStageBase::OnStart();
  for (auto* man : {&humanNormalSeller, &humanNormalOffenders, &humanNormalBuyer1, &humanNormalBuyer2, &humanNormalBuyer3,
                    &humanNormalBuyer4})
    if (*man) (*man)->chapStage = Ref<ChapStageBase>(this);
  StartRoutine(RunStep());
}

void LifeStoryChap1Stage7::SetDataStart() {
  ChapStageBase::SetDataStart();
  if (levelManager) levelManager->SetTextQuest(TypeTextQuest::WhoDieFirst);
}

void LifeStoryChap1Stage7::Queue(const char* animation) {
  for (const auto* man : {&humanNormalBuyer2, &humanNormalBuyer3, &humanNormalBuyer4}) Play(*man, animation);
}

// One run plays one step. The switch only queues work and returns at once; the run then sleeps at
// the co_await until the step is released, and hands over to a fresh run for the next step.
engine::Routine LifeStoryChap1Stage7::RunStep() {
  isRunningStep = true;
  // Covers what the steps use without a further test, above all the points whose x is read while a
  // sequence is built. Buyers 3 and 4, the drink and the bullet are left out because they are
  // tested where they are used.
  if (!humanNormalSeller || !humanNormalOffenders || !humanNormalBuyer1 || !humanNormalBuyer2 || !pointGetSoftDrink ||
      !pointMoveOut || !pointMoveBack || !pointMoveOutSeller || !pointMoveInSeller || !groupBuyer)
    co_return;  // a broken scene: nothing to tell
  switch (stepAction) {
    case StepAction::Step1:  // the first buyer; the step ends at 4, its walks run on
      Play(humanNormalBuyer1, HumanNormal::walkAnim);
      soundWalk = Loop(DataGame::walkSound);
      // The buyer arrives at 1 s and turns to go at 2.5 s. There three separate sequences start
      // together: his exit, the queue jumper's approach, and a 1.5 s wait that ends the step at 4
      // s. Both walks last 5 s and so finish at 7.5 s, 3.5 s after the step has ended.
      GetSequence()
          .Append(Tweens::MoveX(Of(humanNormalBuyer1), X(pointGetSoftDrink), 1))
          .AppendCallback([this] {
            if (soundWalk) soundWalk->Pause();
            if (humanNormalBuyer1) {
              humanNormalBuyer1->SetEmoji(CharacterEmoji::Shy, 3, 0);
              // The drink appears when the holding animation reports completion, not when it
              // starts.
              humanNormalBuyer1->SetActionCharacter(HumanNormal::idleHoldMirrorAnim, true)
                  .OnComplete(*this, [this](engine::TrackEntry) {
                    if (softDrinkBuyer1) softDrinkBuyer1->SetActive(true);
                  });
            }
            if (humanNormalSeller) humanNormalSeller->SetEmoji(CharacterEmoji::Welcome, 3, 0.5f);
          })
          .AppendInterval(1.5f)
          .AppendCallback([this] {
            if (humanNormalBuyer1) Face(*humanNormalBuyer1, Side::Right);
            Play(humanNormalBuyer1, HumanNormal::walkAnim);
            Play(humanNormalOffenders, HumanNormal::walkAnim);
            // One sound serves both walkers. It is paused and resumed rather than stopped, so the
            // same player can be used again in Step2.
            if (soundWalk) soundWalk->UnPause();
            if (pointMoveOut && humanNormalBuyer1)
              GetSequence().Append(Tweens::MoveX(Of(humanNormalBuyer1), X(pointMoveOut), 5));
            if (pointGetSoftDrink && humanNormalOffenders)
              GetSequence()
                  .Append(Tweens::MoveX(Of(humanNormalOffenders), X(pointGetSoftDrink) - 1.5f, 5))
                  .AppendCallback([this] {
                    // This comes at 7.5 s, when Step2 may already be playing. Even if Step2 began
                    // right at 4 s, it resumes the sound 5 s in, at 9 s, so the pause still comes
                    // first. Longer walks here or shorter waits there could reverse that order and
                    // silence the later steps.
                    if (soundWalk) soundWalk->Pause();
                    Effect(DataGame::talkSound, {.volume = 1});
                    if (!humanNormalOffenders) return;
                    humanNormalOffenders->SetActionCharacter(HumanNormal::commandAnim, true);
                    humanNormalOffenders->TurnOnEmoji(CharacterEmoji::QuintingTongue, 0);
                    if (humanNormalOffenders) Face(*humanNormalOffenders, Side::Right);
                  });
            GetSequence().AppendInterval(1.5f).AppendCallback(EndStep());
          });
      break;
    case StepAction::Step2: {  // the queue is cut; the question
      Queue(HumanNormal::walkAnim);
      const Ref<engine::Object> group = groupBuyer;
      // Read before any tween moves the group, so the queue can return to its exact starting
      // place: from x0 = 6 it moves to 4.5 and later back to 6.
      const float x0 = X(groupBuyer);
      // Buyer 2 is at the counter at 2.5 s, gets the frown at 4 s and backs away from 5 to 6 s.
      // The queue jumper takes the place by 7 s, the queue is back at 8 s and the question comes
      // at 8.5 s.
      GetSequence()
          .Append(Tweens::MoveX(group, x0 - 1.5f, 1))
          .AppendCallback([this] { Queue(HumanNormal::idleAnim); })
          .AppendInterval(0.5f)
          .AppendCallback([this] { Play(humanNormalBuyer2, HumanNormal::walkAnim); })
          .Append(Tweens::MoveX(Of(humanNormalBuyer2), X(pointGetSoftDrink), 1))
          .AppendCallback([this] { Play(humanNormalBuyer2, HumanNormal::idleHoldMirrorAnim); })
          .AppendInterval(1.5f)
          .AppendCallback([this] {
            if (humanNormalSeller) humanNormalSeller->TurnOnEmoji(CharacterEmoji::Angry, 0.5f);
            if (humanNormalBuyer2) humanNormalBuyer2->TurnOnEmoji(CharacterEmoji::Fearfull, 0);
          })
          .AppendInterval(1)
          .AppendCallback([this] {
            Play(humanNormalBuyer2, HumanNormal::walkBackAnim);
            if (soundWalk) soundWalk->UnPause();
          })
          .Append(Tweens::MoveX(Of(humanNormalBuyer2), X(pointMoveBack), 1))
          .AppendCallback([this] {
            Play(humanNormalBuyer2, HumanNormal::idleAnim);
            Play(humanNormalOffenders, HumanNormal::walkAnim);
          })
          .Append(Tweens::MoveX(Of(humanNormalOffenders), X(pointGetSoftDrink), 1))
          .AppendCallback([this] {
            Play(humanNormalOffenders, HumanNormal::idleHoldMirrorAnim);
            if (humanNormalOffenders) Face(*humanNormalOffenders, Side::Left);
            if (humanNormalOffenders) humanNormalOffenders->TurnOnEmoji(CharacterEmoji::Shy, 0);
            Queue(HumanNormal::walkBackAnim);
          })
          .Append(Tweens::MoveX(group, x0, 1))
          .AppendCallback([this] {
            Queue(HumanNormal::idleAnim);
            if (soundWalk) soundWalk->Stop();
          })
          .AppendInterval(0.5f)
          .AppendCallback([this] { QuestionStep(); });
      break;
    }
    case StepAction::Step3:
      // Nothing is queued that could end this step, so the flag is lowered directly.
      isRunningStep = false;  // empty
      break;
    case StepAction::Step4: {  // the shot; ShowEnd frees this step
      // A local, so the callback below captures its own copy; the case is long over when the sound
      // has to be stopped, 3 s later.
      Ref<AudioPlayer> soundRun;
      soundRun = Loop(DataGame::runSound);
      Play(humanNormalSeller, HumanNormal::runAnim);
      if (humanNormalSeller) Face(*humanNormalSeller, Side::Left);
      const Ref<engine::Object> seller = Of(humanNormalSeller);
      GetSequence()
          .Append(Tweens::MoveX(seller, X(pointMoveOutSeller), 1.5f))
          .AppendCallback([this] {
            Play(humanNormalSeller, HumanNormal::runWithGunAnim);
            if (humanNormalSeller) Face(*humanNormalSeller, Side::Right);
          })
          .Append(Tweens::MoveX(seller, X(pointMoveInSeller), 1.5f))
          .AppendCallback([this, soundRun] {
            if (soundRun) soundRun->Stop();
            if (!humanNormalSeller) return;
            // Any event in the fire animation counts as the shot, as its name is not looked at. An
            // event added to that animation would call Shoot again.
            humanNormalSeller->SetActionCharacter(HumanNormal::fireAnim, true)
                .OnEvent(*this, [this](engine::TrackEntry, const engine::AnimationEvent&) { Shoot(); });
            humanNormalSeller->AddActionCharacter(HumanNormal::idleAnim, true, 0);
          });
      break;
    }
    default:
      break;  // past the last step: parked
  }
  co_await WaitForNextStep();
  stepAction = NextStep(stepAction);
  StartRoutine(RunStep());
}

void LifeStoryChap1Stage7::Shoot() {
  if (!bullet || !humanNormalOffenders) return;
  bullet->SetActive(true);
  // Moved from the gun to the stage, so the seller's further animation no longer carries the
  // bullet while it flies.
  bullet->SetParent(object(), true);
  Effect(DataGame::shootBulletSound);
  // The victim's x is read once, at the shot, and the bullet gets there in 0.13 s. The hit is the
  // end of this tween, not a collision.
  GetSequence()
      .Append(Tweens::MoveX(bullet, humanNormalOffenders->object()->transform().position().x, 0.13f))
      .AppendCallback([this] {
        if (bullet) bullet->SetActive(false);
        Effect(DataGame::rocketExplosionSound);
        if (!humanNormalOffenders) return;
        DeathRoutine(*humanNormalOffenders, DataGame::deadBoySound, 1.3f, BubbleOff::EmojiAndText);
        // The smiles and the ending are appended to the sequence KnockBack returns, so they wait
        // until he has been thrown back.
        KnockBack(*humanNormalOffenders, 4, 1, 0.2f, 6, 0.5f, 0.2f).AppendCallback([this] {
          for (const auto* man : {&humanNormalBuyer2, &humanNormalBuyer3, &humanNormalBuyer4})
            if (*man) (*man)->TurnOnEmoji(CharacterEmoji::SlightySmile, 0);
          ShowEnd();
        });
      });
}
