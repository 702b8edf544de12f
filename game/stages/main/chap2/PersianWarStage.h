#pragma once
// What the stages of the war with the Persians share (main story, chapter 2, levels 16 to 20): the
// one-line beats their stories are told in, over the step chain of ChapStageBase. A sound, a talk,
// a looped step sound kept for the walk it goes with, a blow played once before the idle with its
// event hooked, a fall into death, a spear thrown by a Spartan.
#include <functional>
#include <initializer_list>

#include "engine/anim/AnimationState.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "game/actors/CharacterBase.h"
#include "game/actors/SpearThrower.h"
#include "game/core/AudioPlayer.h"
#include "game/core/ChapStageBase.h"

class PersianWarStage : public ChapStageBase {
 protected:
  /// Text bubbles of these stories, interface units.
  static constexpr float kBubbleWidth = 250;
  static constexpr float kBubbleHeight = 95;

  /// A one-shot effect at volume 0.8, no delay.
  static void Effect(const char* sound);
  /// The talk sound that goes with a bubble.
  static void Talk();
  /// A looped sound with no delay; the player is kept by the walk it goes with.
  static engine::Ref<AudioPlayer> Loop(const char* sound, float volume = 1);
  /// Stops a kept looped sound (nothing when it is gone).
  static void Stop(const engine::Ref<AudioPlayer>& player);

  /// This stage as `chapStage` on each of the cast that is there.
  void TakeCast(std::initializer_list<CharacterBase*> cast);
  /// The same looped animation on each of them.
  static void PlayLooped(std::initializer_list<CharacterBase*> who, const char* animation);
  /// Local scale (1, 1, 1) facing right, (-1, 1, 1) facing left.
  static void Face(CharacterBase& who, bool right);

  /// `animation` once, then "Idle" queued looped (delay 0); `onEvent` runs on each event of the
  /// first entry. Returns that entry (to hook its completion too).
  engine::TrackEntry OnceThenIdle(CharacterBase& who, const char* animation, std::function<void()> onEvent = {});
  /// "Fall" once, then "Dead" queued looped, the death blink, blood 1.3 above the victim when
  /// `blood`, and the death sound.
  static void FallDead(CharacterBase& victim, bool blood = true);
  /// A Spartan's throw: "Attack" once, then "Idle"; at its event "Characters/Hayy" and a spear flies
  /// at `target` and stays where it lands; `onArrive` on arrival.
  void ThrowSpear(SpearThrower& thrower, engine::Object* target, std::function<void()> onArrive);

  /// Where a way-point is now.
  static engine::Vec3 At(const engine::Ref<engine::Object>& point) { return point->transform().position(); }
  /// The object a tween moves.
  static engine::Ref<engine::Object> Target(const engine::Component& c) { return engine::Ref<engine::Object>(c.object()); }
};
