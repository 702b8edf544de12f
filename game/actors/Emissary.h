/*
 * Puts animation names on top of CharacterBase as compile-time constants; it adds no fields,
 * methods or hooks, so all behaviour comes from the base class.
 */
#pragma once
// The emissary: a character with its animation names.
#include "engine/core/Registry.h"
#include "game/actors/CharacterBase.h"

class Emissary : public CharacterBase {
 public:
  static constexpr const char* deadAnim = "Dead";
  static constexpr const char* fallAnim = "Fall";
  static constexpr const char* idleAnim = "Idle";
  static constexpr const char* runAnim = "Run";
  static constexpr const char* walkAnim = "Walk";
  static constexpr const char* winAnim = "Win";
  static constexpr const char* commandAnim = "Command";
};
