/*
 * Flashes the car's lights with two routines that share the light objects, the beep player and the
 * routine handles. One waits, beeps and blinks; the other, started for a positive duration, ends
 * both sound and blinking.
 */
#include "game/actors/CarManager.h"

#include "game/core/AudioManager.h"
#include "game/core/AudioPlayer.h"
#include "game/core/DataGame.h"

STORYBET_REGISTER_COMPONENT(CarManager, "CarManager")

void CarManager::FlashLighCar(float delay, float duration) {
  StopRoutine(coroutineFlashLight);
  coroutineFlashLight = StartRoutine(FlashLightCarCorotine(delay));
  // Both waits start now, so the delay eats into the duration: delay 1 and duration 3 leave about
  // 2 s, or ten flashes.
  if (duration > 0) {
    StopRoutine(coroutineStopFlashLight);
    coroutineStopFlashLight = StartRoutine(DurationStopCorotine(duration));
  }
}

engine::Routine CarManager::FlashLightCarCorotine(float delay) {
  co_await engine::WaitForSeconds(delay);
  AudioManager* audio = AudioManager::Instance();
  AudioPlayer* beep = audio ? audio->PlayEffect(DataGame::carBeepSound, 1.0f, 0) : nullptr;
  // Stored even when null, so a later stop cannot reach the player of an earlier beep.
  soundBeep = engine::Ref<AudioPlayer>(beep);
  beepClip_ = beep && beep->audioSource() ? beep->audioSource()->clip() : nullptr;
  for (int i = 0; i < 20; ++i) {
    SetLights(true);
    co_await engine::WaitForSeconds(0.1);
    SetLights(false);
    co_await engine::WaitForSeconds(0.1);
  }
}

engine::Routine CarManager::DurationStopCorotine(float duration) {
  co_await engine::WaitForSeconds(duration);
  if (soundBeep && soundBeep->state != AudioPlayer::PlayingState::Stopped && soundBeep->audioSource() &&
      soundBeep->audioSource()->clip() == beepClip_)
    soundBeep->Stop();
  // The flashing may be cut during a lit step, so the lights go off after it ends.
  StopRoutine(coroutineFlashLight);
  SetLights(false);
}

void CarManager::OnDisable() {
  // The routines end with the object; without this a flash cut mid-way would come back lit.
  SetLights(false);
}

void CarManager::SetLights(bool on) {
  for (auto* light : {&lightCar1, &lightCar2, &lightInOn})
    if (*light) (*light)->SetActive(on);
}
