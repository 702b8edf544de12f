/*
 * Plays the level as a chain of steps. RunStep queues the timed actions for the current
 * stepAction, waits to be released, moves stepAction on and starts a new run of itself. The final
 * step has no timeline of its own: events in the rider's pick-up animation call PickUpNormalHuman,
 * which hands him the motorbike, throws it and ends the level. The scene and its characters come
 * from TrafficLightsStage, so the three overrides run the base version first.
 */
#include "game/stages/life/LifeStoryChap1Stage6.h"

#include "engine/physics/Rigidbody2D.h"
#include "game/core/LevelManager.h"
#include "game/stages/life/ThrownProp.h"

STORYBET_REGISTER_COMPONENT(LifeStoryChap1Stage6, "LifeStoryChap1Stage6")

namespace {
namespace Tweens = engine::Tweens;
using engine::Ref;
}  // namespace

void LifeStoryChap1Stage6::OnCreate() {
  TrafficLightsStage::OnCreate();
  stepAction = StepAction::Step1;
}

void LifeStoryChap1Stage6::OnStart() {
  TrafficLightsStage::OnStart();
  // The characters get their link to the stage before the first step starts; an empty slot is
  // passed over.
  for (auto* man : {&humanNormalBike, &humanNormalCar})
    if (*man) (*man)->chapStage = Ref<ChapStageBase>(this);
  StartRoutine(RunStep());
}

void LifeStoryChap1Stage6::SetDataStart() {
  TrafficLightsStage::SetDataStart();
  if (levelManager) levelManager->SetTextQuest(TypeTextQuest::WhoDieFirst);
}

engine::Routine LifeStoryChap1Stage6::RunStep() {
  isRunningStep = true;
  // These raw pointers are used only before the co_await below. The callbacks run later, so they
  // go back to the Ref members and test them again.
  HumanNormal* rider = humanNormalBike.get();
  HumanNormal* driver = humanNormalCar.get();
  // pointMoveBike is tested here because Step3 reads its position with no check of its own.
  // Leaving at this point starts no further run.
  if (!rider || !driver || !pointMoveBike) co_return;  // a broken scene: nothing to tell
  switch (stepAction) {
    case StepAction::Step1:  // arrival at the lights; the question
      ArriveAtLights({3, 2, 1.5f, 2, false});
      // The emojis and the flash come at 6 s and the question at 6 + 3 = 9 s.
      GetSequence()
          .AppendInterval(6)
          .AppendCallback([this] {
            if (humanNormalCar) humanNormalCar->TurnOnEmoji(CharacterEmoji::QuintingTongue, 0);
            if (humanNormalBike) humanNormalBike->TurnOnEmoji(CharacterEmoji::Alarm, 0.5f);
            FlashCar();
          })
          .AppendInterval(3)
          .AppendCallback([this] { QuestionStep(); });
      break;
    case StepAction::Step2:
      // No sequence is queued here that could end the step, so the flag raised at the top is
      // lowered by hand.
      isRunningStep = false;  // empty
      break;
    case StepAction::Step3:  // the rider gets off
      for (const auto* part : {&humanBikePart1, &humanBikePart2})
        if (*part) (*part)->sortingOrder = 2;
      rider->SetActionCharacter(HumanNormal::idleAnim, true);
      // From here the rider hangs directly under the stage. Step4 makes the motorbike a child of
      // his hand, so he must not be below the motorbike by then.
      rider->object()->SetParent(object(), true);
      rider->object()->transform().SetLocalScale({1, 1, 1});
      // The move lasts 0 s, so he is set down at the stop's height at once; he speaks at 0.5 s,
      // the car flashes at 2.5 s and the step ends at 6.5 s.
      GetSequence()
          .Append(Tweens::MoveY(Ref<engine::Object>(rider->object()), pointMoveBike->transform().position().y, 0))
          .AppendInterval(0.5f)
          .AppendCallback([this] {
            if (!humanNormalBike) return;
            humanNormalBike->SetActionCharacter(HumanNormal::commandAnim, true);
            humanNormalBike->TurnOnEmoji(CharacterEmoji::Silence, 0);
            Effect(DataGame::talkSound);
          })
          .AppendInterval(2)
          .AppendCallback([this] { FlashCar(); })
          .AppendInterval(4)
          .AppendCallback(EndStep());
      break;
    case StepAction::Step4:  // after Play, the throw; ShowEnd frees this step
      rider->TurnOnEmoji(CharacterEmoji::Angry, 0);
      rider->SetActionCharacter(HumanNormal::pickUpAnim, false)
          .OnEvent(*this, [this](engine::TrackEntry entry, const engine::AnimationEvent& e) { PickUpNormalHuman(entry, e); });
      rider->AddActionCharacter(HumanNormal::idleAnim, true, 0);
      break;
    default:
      break;  // past the last step: parked
  }
  co_await WaitForNextStep();
  stepAction = NextStep(stepAction);
  StartRoutine(RunStep());
}

// Reacts to two events by name, "Hold" and then "Throw", and ignores others. Renaming them in the
// animation would stop the throw and the ending.
void LifeStoryChap1Stage6::PickUpNormalHuman(engine::TrackEntry /*trackEntry*/, const engine::AnimationEvent& e) {
  if (!bikeAnim) return;
  engine::Object* bike = bikeAnim->object();
  if (e.name == "Hold") {
    if (!handHumanBike) return;
    bike->SetParent(handHumanBike.get());
    // Zeroed after the change of parent, because a local position counts from the parent: this
    // puts the motorbike exactly at the hand.
    bike->transform().SetLocalPosition({0, 0, 0});
  } else if (e.name == "Throw") {
    ThrownProp::Launch(*bike, *object(), {5000, 0});
    for (const auto& body : rigisColision)
      if (body) body->SetBodyType(engine::RigidbodyType2D::Dynamic);
    // The hit is timed, not detected: the driver dies 0.2 s after the throw wherever the motorbike
    // is, so a change to the launch force needs a matching delay.
    GetSequence().AppendInterval(0.2f).AppendCallback([this] {
      Effect(DataGame::fireExplosionSound);
      Effect(DataGame::deadBoySound);
      Effect(DataGame::crashSound);
      if (humanNormalCar) DeathRoutine(*humanNormalCar, nullptr, 1.3f, BubbleOff::EmojiAndText);
      ShowEnd();
    });
  }
}
