#include "game/actors/CarPhysicScript.h"

#include <algorithm>

#include "game/core/AudioManager.h"
#include "game/core/AudioPlayer.h"
#include "game/core/DataGame.h"

STORYBET_REGISTER_COMPONENT(CarPhysicScript, "CarPhysicScript")

void CarPhysicScript::OnCreate() { SetRun(false); }

void CarPhysicScript::SetRun(bool isRun) {
  if (isRun) {
    // A second start would otherwise orphan the first loop, which nothing could stop but the
    // type-wide stop.
    StopMotor();
    if (AudioManager* audio = AudioManager::Instance())
      carRun = engine::Ref<AudioPlayer>(audio->PlayLooppedSound(DataGame::carRunSound, 1.0f, 0));
  }
  const auto type = isRun ? engine::RigidbodyType2D::Dynamic : engine::RigidbodyType2D::Kinematic;
  for (auto* body : {&rigiCar, &rigiWheelAfter, &rigiWheelBefore})
    if (*body) (*body)->SetBodyType(type);
}

void CarPhysicScript::OnCollisionEnter2D(const engine::Collision2D& collision) {
  if (collision.otherTag != "CanCollionCar") return;
  const int id = collision.otherInstanceId;
  if (std::find(listCollioned.begin(), listCollioned.end(), id) != listCollioned.end()) return;
  if (AudioManager* audio = AudioManager::Instance()) audio->PlayEffect(DataGame::carColisionSound, 0.5f, 0);
  listCollioned.push_back(id);
  if (callCollion) callCollion(collision.otherObject.get());
  StopMotor();
}

void CarPhysicScript::OnTriggerEnter2D(const engine::Collision2D& collision) {
  if (collision.otherTag != "Dead") return;
  if (AudioManager* audio = AudioManager::Instance()) {
    audio->PlayEffect(DataGame::deadBoySound, 0.8f, 0.5f);
    audio->PlayEffect(DataGame::carExplosiveSound, 0.8f, 0);
  }
  if (callDead) callDead();
  StopMotor();
}

void CarPhysicScript::OnDestroy() {
  // The players outlive the level; a car that goes with its scene takes its motor loop along.
  StopMotor();
}

void CarPhysicScript::StopMotor() {
  if (carRun) carRun->Stop();
  carRun.reset();
}
