/*
 * Runs two lifts side by side, each with a man inside and a newcomer at the door: the left pair
 * shares the lift, the right pair fights over it. RunStep queues one step's sequences, waits,
 * advances stepAction and starts itself again; two of the steps are empty. Most lift buttons and
 * doors are worked from the event of a man's press animation, through Press, so that they react
 * when the finger lands. The callbacks hold their own references to men and lifts, as they outlive
 * the pass that made them.
 */
#include "game/stages/life/LifeStoryChap1Stage2.h"

#include "engine/render/SpriteRenderer.h"
#include "game/core/ButtonSelect.h"
#include "game/core/LevelManager.h"
#include "game/stages/life/ThrownProp.h"

STORYBET_REGISTER_COMPONENT(LifeStoryChap1Stage2, "LifeStoryChap1Stage2")

namespace {
using engine::Ref;
namespace Tweens = engine::Tweens;

// Takes a plain pointer so that callers can pass an empty reference's content; a man without a
// button is passed over too.
void HideChoice(HumanNormal* man) {
  if (man && man->buttonSelect) man->buttonSelect->Hide();
}
}  // namespace

void LifeStoryChap1Stage2::OnCreate() {
  ChapStageBase::OnCreate();
  stepAction = StepAction::Step1;
}

void LifeStoryChap1Stage2::OnStart() {
  ChapStageBase::OnStart();
  for (auto* man : {&normalHumanLeft1, &normalHumanRight1, &normalHumanLeft2, &normalHumanRight2})
    if (*man) (*man)->chapStage = Ref<ChapStageBase>(this);
  StartRoutine(RunStep());
}

void LifeStoryChap1Stage2::SetDataStart() {
  ChapStageBase::SetDataStart();
  if (levelManager) levelManager->SetTextQuest(TypeTextQuest::WhoDieFirst);
}

// Plays the press once and runs onPress from the animation's event, not at the call. The event's
// name is not checked, so onPress runs for any event the animation raises. It must hold references
// and not the step's local pointers. With queueIdle false nothing is queued after the press, as
// for the left man at the door in Step5 and Step7.
void LifeStoryChap1Stage2::Press(HumanNormal& man, std::function<void()> onPress, bool queueIdle) {
  man.SetActionCharacter(HumanNormal::pressButtonAnim, false)
      .OnEvent(*this, [onPress](engine::TrackEntry, const engine::AnimationEvent&) { onPress(); });
  if (queueIdle) man.AddActionCharacter(HumanNormal::idleAnim, true, 0);
}

// Gives the man the drawing order used inside the lift, so that the doors cover him when they
// close. PickUp gives the bomb the same order.
void LifeStoryChap1Stage2::BehindDoors(HumanNormal* man) {
  if (man) man->SortId("Gameplay", kInsideLiftOrder);
}

engine::Routine LifeStoryChap1Stage2::RunStep() {
  isRunningStep = true;
  HumanNormal* left1 = normalHumanLeft1.get();
  HumanNormal* right1 = normalHumanRight1.get();
  HumanNormal* left2 = normalHumanLeft2.get();
  HumanNormal* right2 = normalHumanRight2.get();
  // The bomb and the explosion effects are not part of this check; they are tested where they are
  // used.
  if (!left1 || !right1 || !left2 || !right2 || !elevatorLeft || !elevatorRight || !pointClickUpLeft ||
      !pointClickUpRight || !pointClickInElevatorLeft || !pointClickInElevatorRight)
    co_return;  // a broken scene: nothing to tell
  // The handlers below run on later frames: they reach everything through Refs.
  const Ref<HumanNormal> l1(left1), r1(right1), l2(left2), r2(right2);
  const Ref<ElevatorScript> liftL = elevatorLeft, liftR = elevatorRight;
  switch (stepAction) {
    case StepAction::Step1:  // calling the lifts
      soundWalk = Loop(DataGame::walkSound);
      for (HumanNormal* man : {left1, right1}) {
        man->SetActionCharacter(HumanNormal::walkAnim, true);
        man->TurnOnEmoji(CharacterEmoji::SlightySmile, 0);
      }
      // The lifts come down from 3 while the men walk and press. The walk takes 1 second, floor 2
      // shows at 2 seconds, floor 1 and the open doors at 3, and the step ends at 4.
      liftL->SetTextNumberOfFloor(3);
      liftR->SetTextNumberOfFloor(3);
      GetSequence()
          .Append(Tweens::MoveX(Target(*left1), X(pointClickUpLeft), 1))
          .Join(Tweens::MoveX(Target(*right1), X(pointClickUpRight), 1))
          .AppendCallback([this, l1, r1, liftL, liftR] {
            if (soundWalk) soundWalk->Pause();
            if (l1) Press(*l1, [liftL] { if (liftL) liftL->ActiveUpButton(); });
            if (r1) Press(*r1, [liftR] { if (liftR) liftR->ActiveUpButton(); });
          })
          .AppendInterval(1)
          .AppendCallback([liftL, liftR] {
            for (const auto& lift : {liftL, liftR})
              if (lift) lift->SetTextNumberOfFloor(2);
          })
          .AppendInterval(1)
          .AppendCallback([liftL, liftR] {
            for (const auto& lift : {liftL, liftR})
              if (lift) {
                // Arrival: the number, the call light and the doors change in the same callback,
                // so the lift is never seen open on another floor here.
                lift->SetTextNumberOfFloor(1);
                lift->DisActiveUpButton();
                lift->OpenDoorElevator();
              }
          })
          .AppendInterval(1)
          .AppendCallback(EndStep());
      break;
    case StepAction::Step2: {  // stepping in while the newcomers arrive
      if (soundWalk) soundWalk->UnPause();
      left1->SetActionCharacter(HumanNormal::walkAnim, true);
      right1->SetActionCharacter(HumanNormal::walkAnim, true);
      // The heights are taken before the walk. Once inside, the men are raised by 0.1 in no time,
      // for example from -2 to -1.9, to stand on the lift's floor.
      const float yL = left1->object()->transform().position().y;
      const float yR = right1->object()->transform().position().y;
      GetSequence()
          .Append(Tweens::MoveX(Target(*left1), X(pointClickInElevatorLeft), 1))
          .Join(Tweens::MoveX(Target(*right1), X(pointClickInElevatorRight), 1))
          .Append(Tweens::MoveY(Target(*left1), yL + 0.1f, 0))
          .Join(Tweens::MoveY(Target(*right1), yR + 0.1f, 0))
          .AppendCallback([this, l1, r1, liftL, liftR] {
            if (!l1 || !r1) return;
            // The order changes only once the men are inside and before the doors shut a second
            // later; earlier they would be drawn as if already in the lift.
            BehindDoors(l1.get());
            BehindDoors(r1.get());
            Face(*l1, Side::Left);  // both turn to face out
            Face(*r1, Side::Right);
            Press(*l1, [liftL] { if (liftL) liftL->ActiveCloseButton(); });
            Press(*r1, [liftR] { if (liftR) liftR->ActiveCloseButton(); });
          })
          .AppendInterval(1)
          .AppendCallback([l1, r1, liftL, liftR] {
            for (const auto& man : {l1, r1})
              if (man) man->TurnOffEmoji(true);
            for (const auto& lift : {liftL, liftR})
              if (lift) {
                lift->CloseDoorElevator(nullptr);
                lift->DisActiveCloseButton();
              }
          });
      for (HumanNormal* man : {left2, right2}) {
        man->TurnOnEmoji(CharacterEmoji::Fear, 0);
        man->SetActionCharacter(HumanNormal::walkAnim, true);
      }
      // Runs beside the sequence above. The doors close at 2 seconds, just as the newcomers reach
      // the buttons; they open again at 2.5 and the step ends at 3.5. Changing one sequence's
      // times means checking the other.
      GetSequence()
          .Append(Tweens::MoveX(Target(*left2), X(pointClickUpLeft), 2))
          .Join(Tweens::MoveX(Target(*right2), X(pointClickUpRight), 2))
          .AppendCallback([this, l2, r2, liftL, liftR] {
            if (soundWalk) soundWalk->Pause();
            if (l2) Press(*l2, [liftL] { if (liftL) liftL->ActiveUpButton(); });
            if (r2) Press(*r2, [liftR] { if (liftR) liftR->ActiveUpButton(); });
          })
          .AppendInterval(0.5f)
          .AppendCallback([liftL, liftR] {
            for (const auto& lift : {liftL, liftR})
              if (lift) {
                lift->DisActiveUpButton();
                lift->OpenDoorElevator();
              }
          })
          .AppendInterval(1)
          .AppendCallback(EndStep());
      break;
    }
    case StepAction::Step3:
    case StepAction::Step6:
      // Nothing is queued that could end these steps, so the flag set at the top is cleared here
      // and the chain can move on.
      isRunningStep = false;  // empty steps
      break;
    case StepAction::Step4: {  // closing and reopening
      // Makes a press handler for the given lift. The handler keeps its own reference, so it stays
      // usable after this pass's locals are gone.
      const auto close = [](const Ref<ElevatorScript>& lift) {
        return [lift] {
          if (!lift) return;
          lift->ActiveCloseButton();
          lift->CloseDoorElevator(nullptr);
        };
      };
      const auto reopen = [](const Ref<ElevatorScript>& lift) {
        return [lift] {
          if (!lift) return;
          lift->DisActiveCloseButton();
          lift->ActiveUpButton();
          lift->OpenDoorElevator();
        };
      };
      // The men inside press at once and the newcomers half a second later. Both use the same
      // animation, so its delay before the event is the same and the doors reopen half a second
      // after they start to close.
      Press(*left1, close(liftL));
      Press(*right1, close(liftR));
      GetSequence()
          .AppendInterval(0.5f)
          .AppendCallback([this, l2, r2, liftL, liftR, reopen] {
            if (l2) Press(*l2, reopen(liftL));
            if (r2) Press(*r2, reopen(liftR));
          })
          .AppendInterval(1)
          .AppendCallback(EndStep());
      break;
    }
    case StepAction::Step5: {  // welcome and refusal; the question
      left1->TurnOnEmoji(CharacterEmoji::Welcome, 0);
      // The welcoming man opens the door and, with the last argument false, gets no idle queued
      // behind the press.
      Press(
          *left1,
          [liftL] {
            if (!liftL) return;
            liftL->DisActiveUpButton();
            liftL->ActiveOpenButton();
            liftL->OpenDoorElevator();
          },
          false);
      left2->TurnOnEmoji(CharacterEmoji::Shy, 0);
      left2->SetActionCharacter(HumanNormal::walkAnim, true);
      if (soundWalk) soundWalk->UnPause();
      const float y2 = left2->object()->transform().position().y;
      // The first man stands at the marker itself, so the guest stops 1.5 to its right: with the
      // marker at -4 he stands at -2.5.
      GetSequence()
          .Append(Tweens::MoveX(Target(*left2), X(pointClickInElevatorLeft) + 1.5f, 1))
          .Append(Tweens::MoveY(Target(*left2), y2 + 0.1f, 0))
          .AppendCallback([this, l2] {
            // The last walk of the story, so the loop is stopped, not paused.
            if (soundWalk) soundWalk->Stop();
            if (!l2) return;
            BehindDoors(l2.get());
            Face(*l2, Side::Left);
            l2->SetActionCharacter(HumanNormal::idleAnim, true);
          });
      // The refusal: this man shuts the door now, and a second later the newcomer's press opens it
      // again. The question comes at 2 seconds, after the guest on the left has walked in.
      Press(*right1, [liftR] {
        if (!liftR) return;
        liftR->DisActiveUpButton();
        liftR->ActiveCloseButton();
        liftR->CloseDoorElevator(nullptr);
      });
      GetSequence()
          .AppendInterval(1)
          .AppendCallback([this, r1, r2, liftR] {
            if (!r2) return;
            // The mocking face hangs on the press event, so it answers the reopened door and not
            // the start of the newcomer's movement.
            Press(*r2, [r1, liftR] {
              if (liftR) {
                liftR->DisActiveCloseButton();
                liftR->ActiveUpButton();
                liftR->OpenDoorElevator();
              }
              if (r1) r1->TurnOnEmoji(CharacterEmoji::QuintingTongue, 0.5f);
            });
          })
          .AppendInterval(1)
          .AppendCallback([this] { QuestionStep(); });
      break;
    }
    case StepAction::Step7: {  // after Play, the bomb; ShowEnd frees this step
      // The left lift's escape, on its own timing: its number shows 2 after 1 second and 3 after
      // 2, so it has left the floor before the blast at 3 seconds.
      Press(
          *left1,
          [l1, l2, liftL] {
            for (const auto& man : {l1, l2}) {
              // The choice buttons and emojis go as the doors start to close, so that they do not
              // hang over a shut lift.
              HideChoice(man.get());
              if (man) man->TurnOffEmoji(true);
            }
            if (!liftL) return;
            liftL->DisActiveOpenButton();
            liftL->ActiveCloseButton();
            liftL->CloseDoorElevator([] {});
          },
          false);
      GetSequence()
          .AppendInterval(1)
          .AppendCallback([liftL] { if (liftL) liftL->SetTextNumberOfFloor(2); })
          .AppendInterval(1)
          .AppendCallback([liftL] { if (liftL) liftL->SetTextNumberOfFloor(3); });
      right2->TurnOnEmoji(CharacterEmoji::Angry, 0);
      // The bomb is shown and thrown by this animation's events, in PickUp. Idle is queued behind
      // it.
      right2->SetActionCharacter(HumanNormal::pickUpAnim, false)
          .OnEvent(*this, [this](engine::TrackEntry entry, const engine::AnimationEvent& e) { PickUp(entry, e); });
      right2->AddActionCharacter(HumanNormal::idleAnim, true, 0);
      // The blast is set by the clock, 3 seconds in, and not by where the bomb is. If the pick-up
      // animation or the door press changes length, these intervals have to be matched to it by
      // hand.
      GetSequence()
          .AppendInterval(1)
          .AppendCallback([this, r1, liftR] {
            if (!r1) return;
            Press(*r1, [r1, liftR] {
              HideChoice(r1.get());
              if (r1) r1->TurnOffEmoji(true);
              if (!liftR) return;
              liftR->DisActiveUpButton();
              liftR->ActiveCloseButton();
              liftR->CloseDoorElevator([] {});
            });
          })
          .AppendInterval(2)
          .AppendCallback([this, r1, r2, liftR] {
            if (r2) r2->TurnOnEmoji(CharacterEmoji::QuintingTongue, 0);
            // The explosion and its sounds come before the test for the victim, so they play even
            // without him.
            if (effectExplosion) effectExplosion->Play();
            if (liftR) liftR->ExplosionElevator();
            Effect(DataGame::fireExplosionSound);
            Effect(DataGame::deadBoySound);
            if (!r1) return;
            // The blast's death: no blood.
            r1->TurnOffEmoji(true);
            // The fall plays once and the dead pose loops after it.
            r1->SetActionCharacter(HumanNormal::fallAnim, false);
            r1->AddActionCharacter(HumanNormal::deadAnim, true, 0);
            r1->HandleDestroy();
          })
          .AppendInterval(1)
          .AppendCallback([this] {
            // ShowEnd comes a second after the blast, at 4 seconds, which leaves the fall time to
            // be seen.
            if (effectExplosionAfter) effectExplosionAfter->Play();
            ShowEnd();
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

// Called for the events of the newcomer's pick-up animation in Step7; names other than the two
// below are ignored. Without a bomb nothing is shown or thrown, while the blast in the sequence
// goes on.
void LifeStoryChap1Stage2::PickUp(engine::TrackEntry /*trackEntry*/, const engine::AnimationEvent& e) {
  if (!bomb) return;
  if (e.name == "Hold") {
    // The bomb is switched on only when the hand closes on it.
    bomb->SetActive(true);
  } else if (e.name == "Throw") {
    // Into the lift: behind its doors from here on.
    if (auto* sprite = bomb->GetComponent<engine::SpriteRenderer>()) sprite->sortingOrder = kInsideLiftOrder;
    // Thrown to the left and slightly up, after its order was changed, so that it is already drawn
    // behind the doors as it flies in.
    ThrownProp::Launch(*bomb, *object(), {-300, 50});
  }
}
