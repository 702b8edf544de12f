#pragma once
// The beats the Spartan stories of chapter 2 share: their sounds (one-shot effects, looped sounds
// whose player a step keeps, the stop of every loop), the standard death of a figure, an attack
// played once with "Idle" queued behind it, and a figure's or a way-point's position, read when a
// step builds its sequence.
#include "engine/anim/AnimationState.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "game/actors/CharacterBase.h"
#include "game/core/ChapStageBase.h"

class SpartaStageBase : public ChapStageBase {
 protected:
  /// A one-shot effect (volume 0.8 unless given) after `delay` seconds.
  static void Effect(const char* sound, float volume = 0.8f, float delay = 0);
  /// A looped sound at `volume`, no delay; its player, to pause, resume or stop (empty without an
  /// audio manager).
  static engine::Ref<AudioPlayer> Loop(const char* sound, float volume = 1);
  /// Stops every looped sound of the audio manager, kept players or not.
  static void StopLoops();
  /// Pauses, resumes or stops a kept player when there is one.
  static void Pause(const engine::Ref<AudioPlayer>& player);
  static void UnPause(const engine::Ref<AudioPlayer>& player);
  static void Stop(const engine::Ref<AudioPlayer>& player);

  /// The object a tween moves.
  static engine::Ref<engine::Object> Target(engine::Component& figure) { return engine::Ref<engine::Object>(figure.object()); }
  /// World positions, read now.
  static engine::Vec3 At(const engine::Ref<engine::Object>& point) { return point->transform().position(); }
  static engine::Vec3 At(engine::Component& figure) { return figure.object()->transform().position(); }
  static void SetScale(engine::Component& figure, engine::Vec3 scale) { figure.object()->transform().SetLocalScale(scale); }
  /// The local scale with x negated.
  static void Mirror(engine::Component& figure);

  /// `animation` once, then "Idle" queued looped (delay 0); the entry of `animation`, to hook.
  static engine::TrackEntry OnceThenIdle(CharacterBase& figure, const char* animation);
  /// The standard death of these stories: "Characters/DeadBoy", then the collapse.
  static void StandardDeath(CharacterBase& victim);
  /// "Fall" once then "Dead" queued looped, the death blink, blood 1.3 above the feet.
  static void Collapse(CharacterBase& victim);
};
