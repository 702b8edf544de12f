/*
 * Adds only named string constants to CharacterBase, so the class has no state or behaviour of its
 * own beyond what it inherits.
 */
#pragma once
// A swordsman: a character with its animation names.
#include "engine/core/Registry.h"
#include "game/actors/CharacterBase.h"

class HumanSword : public CharacterBase {
 public:
  // The constants belong to the class, so they take no room in an object. Use the constant rather
  // than retyping the text: jumpUpAnim stands for "Jump_Up", with the underscore.
  static constexpr const char* idleAnim = "Idle";
  static constexpr const char* runAnim = "Run";
  static constexpr const char* walkAnim = "Walk";
  static constexpr const char* slashAnim = "Slash";
  static constexpr const char* deadAnim = "Dead";
  static constexpr const char* fallAnim = "Fall";
  static constexpr const char* jumpUpAnim = "Jump_Up";
  static constexpr const char* jumpDownAnim = "Jump_Down";
  static constexpr const char* jumpEndAnim = "Jump_End";
  static constexpr const char* jumpStartAnim = "Jump_Start";
  static constexpr const char* winAnim = "Win";
  static constexpr const char* handUpAnim = "Hand_Up";
  static constexpr const char* scareAnim = "Scare";
};
