/*
 * Drives the motorbike and the car up to the traffic lights. ArriveAtLights starts three sequences
 * that run side by side, for the motorbike, the lights and the car, and uses the sets-off and
 * stops methods at both ends of each ride. The motor players are kept in members between calls, so
 * a motor paused at its stop can be resumed by the next set-off.
 */
#include "game/stages/life/TrafficLightsStage.h"

namespace {
namespace Tweens = engine::Tweens;
using engine::Ref;

// Pausing keeps the player's place for a later UnPause. A motor that was never started is left
// alone.
void Park(const Ref<AudioPlayer>& motor, bool pause) {
  if (!motor) return;
  if (pause) motor->Pause();
  else motor->Stop();
}
}  // namespace

void TrafficLightsStage::SetVehicle(const Ref<engine::SkeletonAnimation>& vehicle, const std::string& animation) {
  if (vehicle) vehicle->SetAnimation(0, animation, true);
}

void TrafficLightsStage::BikeSetsOff() {
  SetVehicle(bikeAnim, rideBike);
  AudioManager* audio = AudioManager::Instance();
  if (audio) {
    // A kept player is resumed, so a second set-off does not lay another loop over the first; only
    // an empty reference makes a new one.
    if (soundMotorMove) soundMotorMove->UnPause();
    else soundMotorMove = Ref<AudioPlayer>(audio->PlayLooppedSound(DataGame::moveMotoSound, 1, 0));
  }
  if (smokeBike) smokeBike->Play();
}

void TrafficLightsStage::BikeStops(bool pauseMotor) {
  if (smokeBike) smokeBike->Stop();
  Park(soundMotorMove, pauseMotor);
  SetVehicle(bikeAnim, idleBike);
}

void TrafficLightsStage::CarSetsOff(float stopDelay) {
  if (smokeCar) smokeCar->Play();
  SetVehicle(carAnim, rideCar);
  AudioManager* audio = AudioManager::Instance();
  if (audio) {
    if (soundCarMove) soundCarMove->UnPause();
    else soundCarMove = Ref<AudioPlayer>(audio->PlayLooppedSound(DataGame::carRunSound, 1, 0));
    // The delay counts from the set-off. ArriveAtLights passes 2 for a ride of 3 s, so the braking
    // is heard 1 s before the car stands.
    audio->PlayEffect(DataGame::carStopSound, 0.8f, stopDelay);
  }
}

void TrafficLightsStage::CarStops(bool pauseMotor) {
  if (smokeCar) smokeCar->Stop();
  SetVehicle(carAnim, idleCar);
  Park(soundCarMove, pauseMotor);
}

void TrafficLightsStage::FlashCar() {
  if (!carAnim) return;
  if (auto* lights = carAnim->object()->GetComponent<CarManager>()) lights->FlashLighCar(0, 0);
}

void TrafficLightsStage::ArriveAtLights(const Arrival& arrival) {
  if (humanNormalBike) {
    humanNormalBike->SetActionCharacter(HumanNormal::rideBikeAnim, true);
    humanNormalBike->TurnOnEmoji(CharacterEmoji::SlightySmile, 0);
  }
  if (humanNormalCar) humanNormalCar->SetActionCharacter(HumanNormal::rideCarAnim, true);
  if (trafficLights) trafficLights->TurnOnGreen();
  BikeSetsOff();
  Effect(DataGame::stopMotoSound, {.delay = arrival.motoStopDelay});
  // Copied because `arrival` is only a reference and the callbacks run after this method has
  // returned.
  const bool pause = arrival.pauseMotors;
  if (bikeAnim && pointMoveBike)
    GetSequence()
        .Append(Tweens::MoveX(Ref<engine::Object>(bikeAnim->object()), pointMoveBike->transform().position().x,
                              arrival.bikeSeconds))
        .AppendCallback([this, pause] { BikeStops(pause); });
  // Inserted times count from the start of the sequence, not from each other: yellowAt 1 and redAt
  // 2.5 give yellow at 1 s and red at 2.5 s.
  GetSequence()
      .InsertCallback(arrival.yellowAt, [this] { if (trafficLights) trafficLights->TurnOnYellow(); })
      .InsertCallback(arrival.redAt, [this] { if (trafficLights) trafficLights->TurnOnRed(); });
  GetSequence().AppendInterval(kCarStartsAt).AppendCallback([this, pause] {
    CarSetsOff(2);
    if (!carAnim || !pointMoveCar) return;
    // Built only when the car sets off, so its target x is read then, while the motorbike's was
    // read at the call. The car stops 2 + 3 = 5 s after the call.
    GetSequence()
        .Append(Tweens::MoveX(Ref<engine::Object>(carAnim->object()), pointMoveCar->transform().position().x, kCarSeconds))
        .AppendCallback([this, pause] { CarStops(pause); });
  });
}
