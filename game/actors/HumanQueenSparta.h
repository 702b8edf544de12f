#pragma once
// The Spartan queen: a character with its animation names.
#include "engine/core/Registry.h"
#include "game/actors/CharacterBase.h"

class HumanQueenSparta : public CharacterBase {
 public:
  static constexpr const char* idleAnim = "Idle";
  static constexpr const char* runAnim = "Run";
  static constexpr const char* walkAnim = "Walk";
  static constexpr const char* winAnim = "Win";
};
