/*
 * Plays the stolen-seat scene step by step: RunStep queues the sequences for the current
 * stepAction, waits, advances and starts itself again. Walks that overlap are put on separate
 * sequences begun in the same step, and only the one that finishes last ends the step or asks the
 * question. The kick is the exception to this timing: its animation event calls KickLands while
 * the sequence runs on. The two walking loops are created in the first step, paused and resumed
 * between walks, and stopped in the last.
 */
#include "game/stages/life/LifeStoryChap1Stage10.h"

#include "game/core/LevelManager.h"
#include "game/stages/life/QuickDeath.h"

STORYBET_REGISTER_COMPONENT(LifeStoryChap1Stage10, "LifeStoryChap1Stage10")

namespace {
namespace Tweens = engine::Tweens;
using engine::Ref;

// Gives the tweens the scene object behind a character. It is a template because the girl has a
// different type from the men; an empty reference gives an empty one back.
template <class C>
Ref<engine::Object> Of(const Ref<C>& who) {
  return Ref<engine::Object>(who ? who->object() : nullptr);
}
}  // namespace

void LifeStoryChap1Stage10::OnCreate() {
  ChapStageBase::OnCreate();
  stepAction = StepAction::Step1;
}

void LifeStoryChap1Stage10::OnStart() {
  ChapStageBase::OnStart();
  for (auto* man : {&humanNormalSitLeft, &humanNormalLeft, &humanNormalRight})
    if (*man) (*man)->chapStage = Ref<ChapStageBase>(this);
  // Set apart from the loop above, whose list can hold pointers to one type only.
  if (humanNormalGirl) humanNormalGirl->chapStage = Ref<ChapStageBase>(this);
  StartRoutine(RunStep());
}

void LifeStoryChap1Stage10::SetDataStart() {
  ChapStageBase::SetDataStart();
  if (levelManager) levelManager->SetTextQuest(TypeTextQuest::WhoDieFirst);
}

// Used for both men who take the seat, the thief in Step2 and the limping man in Step4. Their
// walks change x only, so copying the marker's whole position is what brings them to seat height.
void LifeStoryChap1Stage10::SitInSeat(HumanNormal& man) {
  if (pointGirlSit) man.object()->transform().SetPosition(pointGirlSit->transform().position());
  man.SetActionCharacter(HumanNormal::idleSitDownAnim, true);
  man.object()->transform().SetLocalScale({-1, 1, 1});
}

engine::Routine LifeStoryChap1Stage10::RunStep() {
  isRunningStep = true;
  HumanNormal* sitLeft = humanNormalSitLeft.get();
  HumanPrincess* girl = humanNormalGirl.get();
  HumanNormal* taker = humanNormalLeft.get();
  HumanNormal* limper = humanNormalRight.get();
  if (!sitLeft || !girl || !taker || !limper || !pointGirlMoveGiveWayTo || !pointGirlSit) co_return;  // a broken scene
  // Measured from the marker, not from the girl, because she leaves the seat in the first step and
  // later steps still need its place.
  const float seatX = X(pointGirlSit);
  switch (stepAction) {
    case StepAction::Step1: {  // giving up the seat
      girl->TurnOnEmoji(CharacterEmoji::SlightySmile, 0);
      sitLeft->TurnOnEmoji(CharacterEmoji::SlightySmile, 0);
      girl->SetActionCharacter(HumanPrincess::sitDownAnim, true);
      sitLeft->SetActionCharacter(HumanNormal::idleSitDownAnim, true);
      // Both stopping places are read while the pair is still seated. With the man at x 0 and the
      // girl at 1, the seat-taker stops at -2 and the limping man at 3, one on either side of
      // them.
      const float takerX = sitLeft->object()->transform().position().x - 2;
      const float limperX = girl->object()->transform().position().x + 2;
      // The two sequences of this step run side by side and both wait 2 seconds. The seat-taker
      // arrives at 5 seconds and this one is done; the other goes on to about 10.2 seconds and
      // carries EndStep.
      GetSequence()
          .AppendInterval(2)
          .AppendCallback([this] {
            if (AudioManager* audio = AudioManager::Instance())
              soundWalk = Ref<AudioPlayer>(audio->PlayLooppedSound(DataGame::walkSound, 1, 0));
            if (humanNormalLeft) humanNormalLeft->SetActionCharacter(HumanNormal::walkAnim, true);
          })
          .Append(Tweens::MoveX(Of(humanNormalLeft), takerX, 3))
          .AppendCallback([this] {
            // Paused so that Step2 can resume the loop; the limping walk below is handled the same
            // way.
            if (soundWalk) soundWalk->Pause();
            if (!humanNormalLeft) return;
            humanNormalLeft->SetActionCharacter(HumanNormal::idleAnim, true);
            humanNormalLeft->TurnOnEmoji(CharacterEmoji::HardUnderstand, 0);
          });
      const float giveWayX = X(pointGirlMoveGiveWayTo);
      const float giveWayY = pointGirlMoveGiveWayTo->transform().position().y;
      GetSequence()
          .AppendInterval(2)
          .AppendCallback([this] {
            if (AudioManager* audio = AudioManager::Instance())
              soundWalkHurt = Ref<AudioPlayer>(audio->PlayLooppedSound(DataGame::walkHurtSound, 1, 0));
            if (!humanNormalRight) return;
            humanNormalRight->SetActionCharacter(HumanNormal::walkHurtAnim, true);
            humanNormalRight->TurnOnEmoji(CharacterEmoji::Uncomfortable, 0);
          })
          .Append(Tweens::MoveX(Of(humanNormalRight), limperX, 5))
          .AppendCallback([this] {
            if (soundWalkHurt) soundWalkHurt->Pause();
            if (humanNormalRight) humanNormalRight->SetActionCharacter(HumanNormal::idleAnim, true);
            if (humanNormalGirl) humanNormalGirl->TurnOnEmoji(CharacterEmoji::Welcome, 0);
          })
          .AppendInterval(0.5f)
          .AppendCallback([this] {
            // She stands up and turns right for the walk; a scale of -1 at the end of it turns her
            // back to the left, towards the seat.
            if (!humanNormalGirl) return;
            humanNormalGirl->SetActionCharacter(HumanPrincess::walkAnim, true);
            humanNormalGirl->object()->transform().SetLocalScale({1, 1, 1});
          })
          .Append(Tweens::MoveY(Of(humanNormalGirl), giveWayY, 0))
          .Append(Tweens::MoveX(Of(humanNormalGirl), giveWayX, 1.5f))
          .AppendCallback([this] {
            if (humanNormalGirl) {
              humanNormalGirl->SetActionCharacter(HumanPrincess::idleAnim, true);
              humanNormalGirl->TurnOnTextVoice("Sit down please", 0, 250, 95);
              humanNormalGirl->object()->transform().SetLocalScale({-1, 1, 1});
            }
            if (humanNormalRight) humanNormalRight->TurnOnEmoji(CharacterEmoji::Love, 1);
          })
          .AppendInterval(1.2f)
          .AppendCallback(EndStep());
      break;
    }
    case StepAction::Step2:  // the seat is taken; the question
      limper->SetActionCharacter(HumanNormal::walkHurtAnim, true);
      if (soundWalkHurt) soundWalkHurt->UnPause();
      // Both men set off at once and walk for 1.5 seconds. With the seat at x 0 the limping man
      // halts at 1.5 just as the other reaches 0 and sits down.
      GetSequence()
          .Append(Tweens::MoveX(Of(humanNormalRight), seatX + 1.5f, 1.5f))
          .AppendCallback([this] {
            if (humanNormalRight) humanNormalRight->SetActionCharacter(HumanNormal::idleAnim, true);
            if (soundWalkHurt) soundWalkHurt->Pause();
          });
      taker->SetActionCharacter(HumanNormal::walkAnim, true);
      if (soundWalk) soundWalk->UnPause();
      GetSequence()
          .Append(Tweens::MoveX(Of(humanNormalLeft), seatX, 1.5f))
          .AppendCallback([this] {
            if (humanNormalLeft) {
              // Comes after the walk has ended, since it sets the position outright and would
              // otherwise be overridden by the tween.
              SitInSeat(*humanNormalLeft);
              humanNormalLeft->TurnOnEmoji(CharacterEmoji::QuintingTongue, 0);
            }
            if (soundWalk) soundWalk->Pause();
            if (humanNormalGirl) humanNormalGirl->TurnOnEmoji(CharacterEmoji::Angry, 0.5f);
            if (humanNormalSitLeft) humanNormalSitLeft->TurnOnEmoji(CharacterEmoji::Angry, 0.5f);
            if (humanNormalRight) humanNormalRight->TurnOnEmoji(CharacterEmoji::Uncomfortable, 0.5f);
          })
          .AppendInterval(1)
          .AppendCallback([this] { QuestionStep(); });
      break;
    case StepAction::Step3:
      // No sequence runs here that could end the step, so the flag set at the top is cleared by
      // hand before the wait below.
      isRunningStep = false;  // empty
      break;
    case StepAction::Step4:  // the kick; ShowEnd frees this step
      girl->SetActionCharacter(HumanPrincess::walkAnim, true);
      if (soundWalk) soundWalk->UnPause();
      // She stops one unit to the right of the seat, so the kick drives the seat-taker left. The
      // story ends 4.5 seconds into this step: 1 to walk, 2 for the kick and the fall, 1 for the
      // limping man's walk and 0.5 to close.
      GetSequence()
          .Append(Tweens::MoveX(Of(humanNormalGirl), seatX + 1, 1))
          .AppendCallback([this] {
            if (soundWalk) soundWalk->Pause();
            Effect(DataGame::kickSound);
            if (!humanNormalGirl) return;
            // The hit follows the animation, not the clock. The handler does not look at the
            // event's name, so the kick must raise one event only: a second would run the death
            // and the knock-back again.
            humanNormalGirl->SetActionCharacter(HumanPrincess::kickAnim, false)
                .OnEvent(*this, [this](engine::TrackEntry, const engine::AnimationEvent&) { KickLands(); });
            humanNormalGirl->AddActionCharacter(HumanPrincess::idleAnim, true, 0);
          })
          .AppendInterval(2)
          .AppendCallback([this] {
            if (humanNormalRight) humanNormalRight->SetActionCharacter(HumanNormal::walkHurtAnim, true);
            if (soundWalkHurt) soundWalkHurt->UnPause();
          })
          .Append(Tweens::MoveX(Of(humanNormalRight), seatX, 1))
          .AppendCallback([this] {
            if (humanNormalRight) SitInSeat(*humanNormalRight);
            // Stopped for good this time, as no later step uses the loops.
            if (soundWalk) soundWalk->Stop();
            if (humanNormalGirl) humanNormalGirl->TurnOnEmoji(CharacterEmoji::Welcome, 0.5f);
            if (humanNormalSitLeft) humanNormalSitLeft->TurnOnEmoji(CharacterEmoji::SlightySmile, 0.5f);
            if (humanNormalRight) humanNormalRight->TurnOnEmoji(CharacterEmoji::Love, 0);
            if (soundWalkHurt) soundWalkHurt->Stop();
          })
          .AppendInterval(0.5f)
          .AppendCallback([this] { ShowEnd(); });
      break;
    default:
      break;  // past the last step: parked
  }
  co_await WaitForNextStep();
  stepAction = NextStep(stepAction);
  StartRoutine(RunStep());
}

// Runs from the kick's animation event, in parallel with the sequence in Step4, whose 2-second
// interval leaves room for the 0.4 seconds of flight.
void LifeStoryChap1Stage10::KickLands() {
  Effect(DataGame::deadBoySound);
  if (!humanNormalLeft || !pointGirlMoveGiveWayTo) return;
  QuickDeath::Play(*humanNormalLeft);
  // The knock-back lands on the floor line, not at his seated height.
  engine::Object* o = humanNormalLeft->object();
  // Read once, before the flight, so that both landings are measured from the same spot. From x 2
  // he lands at -2 and then at -4: a long hop and a shorter bounce.
  const float x0 = o->transform().position().x;
  const float floorY = pointGirlMoveGiveWayTo->transform().position().y;
  const float z = o->transform().position().z;
  const Ref<engine::Object> victim(o);
  GetSequence()
      .Append(Tweens::Jump(victim, {x0 - 4, floorY, z}, 1, 1, 0.2f).SetEase(engine::Ease::Linear))
      .Append(Tweens::Jump(victim, {x0 - 6, floorY, z}, 0.5f, 1, 0.2f).SetEase(engine::Ease::Linear));
}
