#pragma once
// The Persian king: a character with its animation names.
#include "engine/core/Registry.h"
#include "game/actors/CharacterBase.h"

class PersianKing : public CharacterBase {
 public:
  static constexpr const char* idleAnim = "Idle";
  static constexpr const char* deadAnim = "Dead";
  static constexpr const char* sitDownCommand = "Sit Down Command";
};
