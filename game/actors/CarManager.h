#pragma once
// The animated street car's headlights: a beep and twenty quick flashes of both beams and the lit
// lamp overlay (4 s), optionally cut short after a given time together with the beep.
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "engine/routine/Routine.h"

class AudioPlayer;

class CarManager : public engine::Component {
 public:
  /// The two headlight beams and the lit-lamp overlay, switched together.
  engine::Ref<engine::Object> lightCar1;
  engine::Ref<engine::Object> lightCar2;
  engine::Ref<engine::Object> lightInOn;
  /// The running flashing and its pending stop (empty when none).
  engine::RoutineHandle coroutineFlashLight;
  engine::RoutineHandle coroutineStopFlashLight;
  /// The player of the latest beep.
  engine::Ref<AudioPlayer> soundBeep;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    f.Add("lightCar1", &CarManager::lightCar1);
    f.Add("lightCar2", &CarManager::lightCar2);
    f.Add("lightInOn", &CarManager::lightInOn);
    f.Add("soundBeep", &CarManager::soundBeep);
  }

  /// Restarts the flashing after `delay` s; with `duration` > 0 also restarts the stop that ends
  /// it (and the beep) `duration` s from now.
  void FlashLighCar(float delay, float duration);
  /// Waits `delay` s (at least one frame), beeps, then flashes 20 times (0.1 s on, 0.1 s off).
  engine::Routine FlashLightCarCorotine(float delay);
  /// Waits `duration` s, then silences the beep, ends the flashing and switches the lights off.
  engine::Routine DurationStopCorotine(float duration);

  void OnDisable() override;

 private:
  void SetLights(bool on);
  /// The clip the kept beep player was given: once the beep is over the player is free and may be
  /// playing somebody else's sound, which a late stop must leave alone.
  engine::AudioClipPtr beepClip_;
};
