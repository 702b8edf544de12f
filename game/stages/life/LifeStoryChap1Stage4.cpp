/*
 * Plays a street quarrel over a thrown can, one step per run of RunStep, which waits, advances
 * stepAction and starts itself again. Sequences move the men, while the turning points hang on
 * animation events: the drinking animation leads to TossCan, the kick to KickLands and the pick-up
 * to PickUp, whose throw ends in CanHits. The can's body ties the steps together: TossCan stores
 * it in rigiSoftDrink, step 5 freezes it for carrying and CanHits sets it loose. One walk loop
 * serves all the walkers and is paused between walks.
 */
#include "game/stages/life/LifeStoryChap1Stage4.h"

#include "game/core/LevelManager.h"

STORYBET_REGISTER_COMPONENT(LifeStoryChap1Stage4, "LifeStoryChap1Stage4")

namespace {
namespace Tweens = engine::Tweens;
using engine::Ref;

}  // namespace

void LifeStoryChap1Stage4::OnCreate() {
  ChapStageBase::OnCreate();
  stepAction = StepAction::Step1;
}

void LifeStoryChap1Stage4::OnStart() {
  ChapStageBase::OnStart();
  for (auto* man : {&normalHumanDrink, &normalHumanChairLeft, &normalHumanChairRight})
    if (*man) (*man)->chapStage = Ref<ChapStageBase>(this);
  StartRoutine(RunStep());
}

void LifeStoryChap1Stage4::SetDataStart() {
  ChapStageBase::SetDataStart();
  if (levelManager) levelManager->SetTextQuest(TypeTextQuest::WhoDieFirst);
}

engine::Routine LifeStoryChap1Stage4::RunStep() {
  isRunningStep = true;
  HumanNormal* drinker = normalHumanDrink.get();
  HumanNormal* left = normalHumanChairLeft.get();
  HumanNormal* right = normalHumanChairRight.get();
  // The can, its target and the hand are not checked here; the code that uses them does that
  // itself.
  if (!drinker || !left || !right || !pointDrinkMove) co_return;  // a broken scene: nothing to tell
  const Ref<engine::Object> drinkerObject(drinker->object());
  switch (stepAction) {
    case StepAction::Step1:  // the drinker arrives and drops the can
      left->SetActionCharacter(HumanNormal::idleSitDownAnim, true);
      right->SetActionCharacter(HumanNormal::idleSitDownAnim, true);
      for (HumanNormal* man : {drinker, left, right}) man->TurnOnEmoji(CharacterEmoji::SlightySmile, 0);
      drinker->SetSortLayerEmojiAndTextLastSibling();
      soundWalk = Loop(DataGame::walkSound);
      drinker->SetActionCharacter(HumanNormal::walkAnim, true);
      GetSequence()
          .Append(Tweens::MoveX(drinkerObject, pointDrinkMove->transform().position().x, 4.5f))
          .AppendCallback([this] {
            if (soundWalk) soundWalk->Pause();
            if (!normalHumanDrink) return;
            Face(*normalHumanDrink, Side::Right);
            Effect(DataGame::drinkSound, {.delay = 0.3f});
            // No EndStep is queued in this step: the event leads to TossCan, which clears
            // isRunningStep 1 after the throw.
            normalHumanDrink->SetActionCharacter(HumanNormal::drinkSoftDrinkAnim, false)
                .OnEvent(*this, [this](engine::TrackEntry, const engine::AnimationEvent&) { TossCan(); });
          });
      break;
    case StepAction::Step2:
    case StepAction::Step4:
      // Clearing the flag at once lets the wait below pass, so step 1 leads on to step 3, and step
      // 3 to step 5.
      isRunningStep = false;  // empty steps
      break;
    case StepAction::Step3: {  // the complaint and the kick; the question
      if (soundWalk) soundWalk->UnPause();
      drinker->SetActionCharacter(HumanNormal::walkAnim, true);
      Face(*drinker, Side::Left);
      // The sideways targets are offsets from where the drinker stands now. With x = 4 he paces to
      // 2.5 and back to 5, while the left man stops at 6, one unit to the right and in front of
      // his face.
      const float x = drinkerObject->transform().position().x;
      GetSequence()
          .Append(Tweens::MoveX(drinkerObject, x - 1.5f, 1))
          .AppendCallback([this] {
            if (normalHumanDrink) normalHumanDrink->SetActionCharacter(HumanNormal::idleAnim, true);
          })
          .AppendInterval(1)
          .AppendCallback([this] {
            if (!normalHumanDrink) return;
            normalHumanDrink->SetActionCharacter(HumanNormal::walkAnim, true);
            Face(*normalHumanDrink, Side::Right);
          })
          .Append(Tweens::MoveX(drinkerObject, x + 1, 1))
          .AppendCallback([this] {
            if (normalHumanDrink) normalHumanDrink->SetActionCharacter(HumanNormal::idleAnim, true);
          });
      const Ref<engine::Object> leftObject(left->object());
      // Runs alongside the drinker's sequence and is timed to it: wait 1 and walk 2 end at 3, just
      // as his walk, pause and walk (1 + 1 + 1) do. The shared walk sound can then pause for both,
      // and the kick begins at 5.
      GetSequence()
          .AppendInterval(1)
          .AppendCallback([this] {
            if (normalHumanChairLeft) normalHumanChairLeft->SetActionCharacter(HumanNormal::walkAnim, true);
          })
          .Append(Tweens::MoveY(leftObject, pointDrinkMove->transform().position().y, 0))
          .Append(Tweens::MoveX(leftObject, x + 2, 2))
          .AppendCallback([this] {
            if (soundWalk) soundWalk->Pause();
            if (!normalHumanChairLeft || !normalHumanDrink) return;
            normalHumanChairLeft->SetActionCharacter(HumanNormal::commandAnim, true);
            normalHumanChairLeft->TurnOnTextVoice("....", 0, 172, 65);
            normalHumanDrink->TurnOnEmoji(CharacterEmoji::MoveRight, 0.5f);
          })
          .AppendInterval(2)
          .AppendCallback([this] {
            if (!normalHumanDrink) return;
            normalHumanDrink->SetActionCharacter(HumanNormal::kickAnim, false)
                .OnEvent(*this, [this](engine::TrackEntry, const engine::AnimationEvent&) { KickLands(); });
            normalHumanDrink->AddActionCharacter(HumanNormal::idleAnim, true, 0);
            Effect(DataGame::kickSound);
          });
      break;
    }
    case StepAction::Step5: {  // after Play, the can; ShowEnd frees this step
      // A kinematic body ignores gravity and forces, so the can stays put while its x is read and
      // can then be carried in the hand.
      if (rigiSoftDrink) rigiSoftDrink->SetIsKinematic(true);
      if (soundWalk) soundWalk->UnPause();
      right->SetActionCharacter(HumanNormal::walkAnim, true);
      const Ref<engine::Object> rightObject(right->object());
      // With the can at 3 he stops at 3.3. Without a can his own x is used, and he shifts by just
      // 0.3.
      const float canX = softDrink ? softDrink->transform().position().x : rightObject->transform().position().x;
      GetSequence()
          .Append(Tweens::MoveY(rightObject, pointDrinkMove->transform().position().y, 0))
          .Append(Tweens::MoveX(rightObject, canX + 0.3f, 0.5f))
          .AppendCallback([this] {
            if (soundWalk) soundWalk->Stop();
            if (!normalHumanChairRight) return;
            engine::TrackEntry pickUp = normalHumanChairRight->SetActionCharacter(HumanNormal::pickUpAnim, false);
            // Speeding up the track brings its events forward too: one placed at 1.3 comes after
            // 1.
            pickUp.SetTimeScale(1.3f);
            pickUp.OnEvent(*this, [this](engine::TrackEntry entry, const engine::AnimationEvent& e) { PickUp(entry, e); });
            normalHumanChairRight->AddActionCharacter(HumanNormal::idleAnim, true, 0);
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

void LifeStoryChap1Stage4::TossCan() {
  if (!softDrink) return;
  softDrink->SetActive(true);
  softDrink->SetParent(object(), true);
  auto* body = softDrink->GetComponent<engine::Rigidbody2D>();
  if (!body) body = softDrink->AddComponent<engine::Rigidbody2D>();
  // Kept in the member because step 5 and CanHits work on this same body.
  rigiSoftDrink = Ref<engine::Rigidbody2D>(body);
  body->AddForce({250, 0});
  body->AddTorque(50);
  Effect(DataGame::throwSound);
  Effect(DataGame::dropSound, {.delay = 0.5f});
  for (const auto* man : {&normalHumanChairLeft, &normalHumanChairRight})
    if (*man) (*man)->TurnOnEmoji(CharacterEmoji::Alarm, 0.5f);
  // The left man turns towards the litterer after the alarm bubble, which has delay 0.5; the same
  // callback then ends step 1.
  GetSequence().AppendInterval(1).AppendCallback([this] {
    if (normalHumanChairLeft) Face(*normalHumanChairLeft, Side::Left);
    isRunningStep = false;
  });
}

void LifeStoryChap1Stage4::KickLands() {
  if (normalHumanChairLeft) {
    DeathRoutine(*normalHumanChairLeft, DataGame::deadBoySound, 1.3f, BubbleOff::EmojiAndText);
    KnockBack(*normalHumanChairLeft, 2, 1.5f, 0.2f, 3, 1, 0.2f);
  }
  if (normalHumanChairRight) normalHumanChairRight->TurnOnEmoji(CharacterEmoji::Angry, 0.5f);
  GetSequence().AppendInterval(1.5f).AppendCallback([this] { QuestionStep(); });
}

// Handles both events of the pick-up animation, told apart by name; other names do nothing. "Hold"
// puts the can at the hand's origin, and "Throw" detaches it, so the moving arm does not drag it
// along in flight.
void LifeStoryChap1Stage4::PickUp(engine::TrackEntry /*trackEntry*/, const engine::AnimationEvent& e) {
  if (!softDrink) return;
  if (e.name == "Hold") {
    if (!handChairRightHuman) return;
    softDrink->SetParent(handChairRightHuman.get());
    softDrink->transform().SetLocalPosition({0, 0, 0});
  } else if (e.name == "Throw") {
    softDrink->SetParent(object(), true);
    Effect(DataGame::throwSound);
    if (!pointHeadHumanDrink) return;
    // The target is read once, at the throw. The flight takes 0.1, and CanHits runs on arrival,
    // not on a physics contact.
    GetSequence()
        .Append(Tweens::Move(softDrink, pointHeadHumanDrink->transform().position(), 0.1f))
        .AppendCallback([this] { CanHits(); });
  }
}

void LifeStoryChap1Stage4::CanHits() {
  Effect(DataGame::exploreCollionSound);
  if (normalHumanDrink) {
    DeathRoutine(*normalHumanDrink);
    KnockBack(*normalHumanDrink, -3, 1.5f, 0.2f, -5, 1, 0.2f);
  }
  if (rigiSoftDrink) {
    // Must come before the forces, which a kinematic body would ignore. The push goes left and up,
    // so the can flies off the head, and the drop sound follows 1.2 later.
    rigiSoftDrink->SetIsKinematic(false);
    rigiSoftDrink->AddForce({-270, 300});
    rigiSoftDrink->AddTorque(30);
  }
  Effect(DataGame::dropSound, {.delay = 1.2f});
  ShowEnd();
}
