#pragma once
// What the stages of the war with the Persians add to the chapter's shared beats (main story,
// chapter 2, levels 16 to 20): the talk sound, the cast taking the stage, one looped animation on
// several figures, facing, a blow played once with its event hooked, and a spear thrown by a
// Spartan.
#include <functional>
#include <initializer_list>

#include "engine/anim/AnimationState.h"
#include "engine/core/Object.h"
#include "game/actors/CharacterBase.h"
#include "game/actors/SpearThrower.h"
#include "game/stages/main/chap2/SpartaStageBase.h"

class PersianWarStage : public SpartaStageBase {
 protected:
  /// Text bubbles of these stories, interface units.
  static constexpr float kBubbleWidth = 250;
  static constexpr float kBubbleHeight = 95;

  /// The talk sound that goes with a bubble.
  static void Talk();

  /// The same looped animation on each of them.
  static void PlayLooped(std::initializer_list<CharacterBase*> who, const char* animation);

  using SpartaStageBase::OnceThenIdle;
  /// `animation` once, then "Idle" queued looped; `onEvent` runs on each event of the first entry.
  /// Returns that entry (to hook its completion too).
  engine::TrackEntry OnceThenIdle(CharacterBase& who, const char* animation, std::function<void()> onEvent);
  /// A Spartan's throw: "Attack" once, then "Idle"; at its event "Characters/Hayy" and a spear flies
  /// at `target` and stays where it lands; `onArrive` on arrival.
  void ThrowSpear(SpearThrower& thrower, engine::Object* target, std::function<void()> onArrive);
};
