/*
 * Holds only string constants on top of CharacterBase; state and behaviour come from the base.
 */
#pragma once
// The monster: a character with its animation names.
#include "engine/core/Registry.h"
#include "game/actors/CharacterBase.h"

class MonterScript : public CharacterBase {
 public:
  static constexpr const char* idleAnim = "Idle";
  static constexpr const char* runAnim = "Run";
  static constexpr const char* walkAnim = "Walk";
  static constexpr const char* attackAnim = "Attack";
  static constexpr const char* winAnim = "Win";
  // The text is "HandUp_Run", with a single underscore, unlike the "Hand_Up" that HumanSword uses
  // for its own constant.
  static constexpr const char* handUpRunAnim = "HandUp_Run";
  static constexpr const char* fallAnim = "Fall";
  static constexpr const char* deadAnim = "Dead";
};
