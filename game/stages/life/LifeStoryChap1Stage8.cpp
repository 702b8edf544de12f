/*
 * Runs the traffic scene step by step: RunStep queues the current step, waits to be released, then
 * advances stepAction and starts a new run. Arrival, setting off, stopping and flashing are done
 * by TrafficLightsStage helpers, which are combined here with tweens and emojis. The last step
 * hands over to Shoot through an event in the policeman's fire animation, and Shoot carries the
 * story to the ending on its own timeline. The wreck pieces must be made dynamic before they are
 * pushed or spun.
 */
#include "game/stages/life/LifeStoryChap1Stage8.h"

#include "engine/physics/Rigidbody2D.h"
#include "game/core/LevelManager.h"

STORYBET_REGISTER_COMPONENT(LifeStoryChap1Stage8, "LifeStoryChap1Stage8")

namespace {
namespace Tweens = engine::Tweens;
using engine::Ref;

}  // namespace

void LifeStoryChap1Stage8::OnCreate() {
  TrafficLightsStage::OnCreate();
  stepAction = StepAction::Step1;
}

void LifeStoryChap1Stage8::OnStart() {
  TrafficLightsStage::OnStart();
  for (auto* man : {&humanNormalBike, &humanNormalCar, &humanNormalPolice})
    if (*man) (*man)->chapStage = Ref<ChapStageBase>(this);
  StartRoutine(RunStep());
}

void LifeStoryChap1Stage8::SetDataStart() {
  TrafficLightsStage::SetDataStart();
  if (levelManager) levelManager->SetTextQuest(TypeTextQuest::WhoDieFirst);
}

// Applies `act` to the bodies in rigisColision and skips empty entries, so the callers can work
// with plain references.
void LifeStoryChap1Stage8::ForEachWreckPiece(const std::function<void(engine::Rigidbody2D&)>& act) {
  for (const auto& body : rigisColision)
    if (body) act(*body);
}

engine::Routine LifeStoryChap1Stage8::RunStep() {
  isRunningStep = true;
  // The bullet, the blast and pointMoveBike2 are not required here, because Shoot tests them
  // itself.
  if (!humanNormalBike || !humanNormalCar || !humanNormalPolice || !carAnim || !pointMoveCar2) co_return;  // a broken scene
  switch (stepAction) {
    case StepAction::Step1:  // at the lights
      ArriveAtLights({2, 1, 0.5f, 1, true});
      // The wait is tied to kCarStartsAt rather than a number of its own, so the emojis follow
      // that constant if it changes; the step ends 4 s after them.
      GetSequence()
          .AppendInterval(kCarStartsAt)
          .AppendCallback([this] {
            if (humanNormalCar) humanNormalCar->TurnOnEmoji(CharacterEmoji::SlightySmile, 0);
            if (humanNormalBike) humanNormalBike->TurnOnEmoji(CharacterEmoji::Fear, 2.5f);
          })
          .AppendInterval(4)
          .AppendCallback(EndStep());
      break;
    case StepAction::Step2:  // the question, at once
      QuestionStep();
      break;
    case StepAction::Step3: {  // after Play, through the red light
      CarSetsOff(1);
      const float x = pointMoveCar2->transform().position().x;
      auto drive = GetSequence().Append(Tweens::MoveX(Ref<engine::Object>(carAnim->object()), x, 2));
      // Joined, not appended: the camera moves during the same 2 s and to the same x as the car,
      // so they arrive together.
      if (cameraGame) drive.Join(Tweens::MoveX(Ref<engine::Object>(cameraGame->object()), x, 2));
      // Runs beside the drive. The policeman calls out at 1.7 s and the car stops at 1.7 + 0.3 = 2
      // s, just as the drive ends, so these waits and the drive's duration must change together.
      // The flash follows at 3 s and the end of the step at 7 s.
      GetSequence()
          .AppendInterval(1.7f)
          .AppendCallback([this] {
            if (humanNormalPolice) {
              humanNormalPolice->SetActionCharacter(HumanNormal::commandAnim, true);
              humanNormalPolice->TurnOnEmoji(CharacterEmoji::Doubt, 0);
            }
            Effect(DataGame::talkSound);
          })
          .AppendInterval(0.3f)
          .AppendCallback([this] {
            CarStops(false);
            if (humanNormalCar) humanNormalCar->TurnOnEmoji(CharacterEmoji::MoveRight, 0);
          })
          .AppendInterval(1)
          .AppendCallback([this] { FlashCar(); })
          .AppendInterval(4)
          .AppendCallback(EndStep());
      break;
    }
    case StepAction::Step4:  // the shot; ShowEnd frees this step
      humanNormalPolice->TurnOnEmoji(CharacterEmoji::Angry, 0);
      // The shot waits 0.5 s after the angry emoji, and the policeman is tested again because the
      // callback runs later than the check at the top.
      After(0.5f, [this] {
        if (!humanNormalPolice) return;
        // Any event in this animation fires the shot, since its name is not checked. It plays once
        // and then gives way to idle.
        humanNormalPolice->SetActionCharacter(HumanNormal::fireAnim, false)
            .OnEvent(*this, [this](engine::TrackEntry, const engine::AnimationEvent&) { Shoot(); });
        humanNormalPolice->AddActionCharacter(HumanNormal::idleAnim, true, 0);
      });
      break;
    default:
      break;  // past the last step: parked
  }
  co_await WaitForNextStep();
  stepAction = NextStep(stepAction);
  StartRoutine(RunStep());
}

void LifeStoryChap1Stage8::Shoot() {
  if (bullet) {
    bullet->SetActive(true);
    bullet->SetParent(object(), true);
    // The bullet flies by physics, so it is given a body if it has none. Continuous detection
    // keeps a fast body from passing through a collider between two physics steps.
    auto* body = bullet->GetComponent<engine::Rigidbody2D>();
    if (!body) body = bullet->AddComponent<engine::Rigidbody2D>();
    body->SetCollisionDetectionMode(engine::CollisionDetectionMode2D::Continuous);
    body->AddForce({2000, 0});
  }
  // Static or kinematic bodies do not respond to forces, so this must come before the torque and
  // the push further down.
  ForEachWreckPiece([](engine::Rigidbody2D& piece) { piece.SetBodyType(engine::RigidbodyType2D::Dynamic); });
  Effect(DataGame::shootBulletSound);
  // The blast is timed at 0.15 s and does not depend on the bullet touching anything.
  GetSequence()
      .AppendInterval(0.15f)
      .AppendCallback([this] {
        ForEachWreckPiece([](engine::Rigidbody2D& piece) { piece.AddTorque(90); });
        if (explosionEffect) explosionEffect->SetActive(true);
        if (bullet) bullet->SetActive(false);
        Effect(DataGame::rocketExplosionSound);
        Effect(DataGame::deadBoySound);
        Effect(DataGame::crashSound);
        // Leaves this callback only; the sequence still goes on to the second blast and the
        // ending.
        if (!humanNormalCar) return;
        // The driver stays in the wreck: no blink.
        humanNormalCar->ExploreBlood(1.3f);
        humanNormalCar->TurnOffEmojiAndTextVoice();
        humanNormalCar->SetActionCharacter(HumanNormal::fallAnim, false);
        humanNormalCar->AddActionCharacter(HumanNormal::deadAnim, true, 0);
      })
      .AppendInterval(2)
      .AppendCallback([this] {
        Effect(DataGame::rocketExplosionSound);
        // At 2.15 s the pieces are thrown up and to the left, with a torque opposite to the first
        // one, -90 against 90.
        ForEachWreckPiece([](engine::Rigidbody2D& piece) {
          piece.AddForce({-1000, 500});
          piece.AddTorque(-90);
        });
        BikeSetsOff();
        if (humanNormalBike) humanNormalBike->TurnOnEmoji(CharacterEmoji::Shy, 0);
        if (humanNormalPolice) humanNormalPolice->TurnOnEmoji(CharacterEmoji::QuintingTongue, 0);
        if (!bikeAnim || !pointMoveBike2) return;
        // The ride takes 2 s in a sequence of its own, so the level ends about 4.15 s after the
        // shot, once the motorbike has stopped.
        GetSequence()
            .Append(Tweens::MoveX(Ref<engine::Object>(bikeAnim->object()), pointMoveBike2->transform().position().x, 2))
            .AppendCallback([this] {
              BikeStops(false);
              ShowEnd();
            });
      });
}
