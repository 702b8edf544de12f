/*
 * Contributes only string constants; a wolf's state and behaviour are those of CharacterBase.
 */
#pragma once
// A wolf: a character with its animation names.
#include "engine/core/Registry.h"
#include "game/actors/CharacterBase.h"

class WolfScript : public CharacterBase {
 public:
  static constexpr const char* idleAnim = "Idle";
  static constexpr const char* walkAnim = "Walk";
  static constexpr const char* runAnim = "Run";
  static constexpr const char* deadAnim = "Dead";
  static constexpr const char* fallAnim = "Fall";
  static constexpr const char* jumpAnim = "Jump";
  static constexpr const char* attack1Anim = "Attack1";
  // Only the second attack's text has the "_Loop" ending, so it cannot be formed from "Attack1" by
  // changing the digit.
  static constexpr const char* attack2Anim = "Attack2_Loop";
};
