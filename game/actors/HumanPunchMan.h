/*
 * Names the boxer's animations as compile-time strings on top of CharacterBase.
 */
#pragma once
// The boxer: a character with its animation names.
#include "engine/core/Registry.h"
#include "game/actors/CharacterBase.h"

class HumanPunchMan : public CharacterBase {
 public:
  static constexpr const char* idleAnim = "Idle";
  static constexpr const char* runAnim = "Run";
  static constexpr const char* walkAnim = "Walk";
  // The one name here that HumanNormal lacks; the others have the same text in both classes.
  static constexpr const char* punchAnim = "Punch";
  static constexpr const char* deadAnim = "Dead";
  static constexpr const char* fallAnim = "Fall";
  static constexpr const char* handUpAnim = "Hand_Up";
  static constexpr const char* winAnim = "Win";
};
