#pragma once
// A Persian bearer: a character with its animation names.
#include "engine/core/Registry.h"
#include "game/actors/CharacterBase.h"

class PersianSlave : public CharacterBase {
 public:
  static constexpr const char* idleAnim = "Idle";
  static constexpr const char* idleCarryAnim = "Idle2";
  static constexpr const char* walkCarryAnim = "Carry";
  static constexpr const char* walkAnim = "Walk";
};
