/*
 * Names the king's animations as compile-time strings, so callers share one spelling; behaviour is
 * inherited from CharacterBase.
 */
#pragma once
// The king: a character with its animation names.
#include "engine/core/Registry.h"
#include "game/actors/CharacterBase.h"

class HumanKing : public CharacterBase {
 public:
  static constexpr const char* deadAnim = "Dead";
  static constexpr const char* fallAnim = "Fall";
  static constexpr const char* idleAnim = "Idle";
  // This name and the next contain a space, while the other multi-word names here use underscores.
  static constexpr const char* rideHorseAnim = "Ride Horse";
  static constexpr const char* rideHorseAndCommandAnim = "Ride HorseandCommand";
  static constexpr const char* runAnim = "Run";
  static constexpr const char* runScareAnim = "Run_Scare";
  static constexpr const char* scareAnim = "Scare";
  static constexpr const char* walkAnim = "Walk";
  static constexpr const char* walkHurtAnim = "Walk_Hurt";
  static constexpr const char* winAnim = "Win";
  static constexpr const char* drinkBeerAnim = "Drink_Beer";
  // The text differs from HumanNormal::drinkSoftDrinkAnim, so the two constants are not
  // interchangeable.
  static constexpr const char* drinkSoftDrinkAnim = "Drink_SoffDrink";
  static constexpr const char* eatMeatAnim = "Eat_Meat";
  static constexpr const char* bendDownAnim = "Bend_Down";
  static constexpr const char* handUpAnim = "Hand_Up";
  static constexpr const char* attackAnim = "Attack";
};
