/*
 * Names the animations of an ordinary person as compile-time strings and leaves all behaviour to
 * CharacterBase. The constants are static, so they take no space in an instance and can be used
 * without one.
 */
#pragma once
// An everyday person: a character with its animation names.
#include "engine/core/Registry.h"
#include "game/actors/CharacterBase.h"

// These are plain character pointers, so == compares addresses; compare the text when checking
// which animation a name stands for.
class HumanNormal : public CharacterBase {
 public:
  static constexpr const char* commandAnim = "Command";
  static constexpr const char* idleAnim = "Idle";
  static constexpr const char* idleHoldMirrorAnim = "Idle_Hold_Mirror";
  static constexpr const char* idleSitDownAnim = "Idle_SitDown";
  static constexpr const char* runAnim = "Run";
  static constexpr const char* runScareAnim = "Run_Scare";
  static constexpr const char* runWithGunAnim = "Run_With_Gun";
  // "Walk" is also the start of the hurt, back and push names below, so a prefix test would mix
  // them up.
  static constexpr const char* walkAnim = "Walk";
  static constexpr const char* walkHurtAnim = "Walk_Hurt";
  static constexpr const char* walkBackAnim = "Walk_Back";
  static constexpr const char* walkPushAnim = "Walk_Push";
  static constexpr const char* slashAnim = "Slash";
  static constexpr const char* deadAnim = "Dead";
  static constexpr const char* fallAnim = "Fall";
  static constexpr const char* jumpUpAnim = "Jump_Up";
  static constexpr const char* jumpDownAnim = "Jump_Down";
  static constexpr const char* jumpEndAnim = "Jump_End";
  static constexpr const char* jumpStartAnim = "Jump_Start";
  // Written as one word without an underscore, unlike "Walk_Back" or "Walk_Push".
  static constexpr const char* balanceWalkAnim = "BalanceWalk";
  static constexpr const char* bendDownAnim = "Bend_Down";
  static constexpr const char* handUpAnim = "Hand_Up";
  static constexpr const char* kickAnim = "Kick";
  static constexpr const char* fireAnim = "Fire";
  static constexpr const char* scareAnim = "Scare";
  static constexpr const char* winAnim = "Win";
  static constexpr const char* drinkBeerAnim = "Drink_Beer";
  static constexpr const char* drinkSoftDrinkAnim = "Drink_SoftDrink";
  static constexpr const char* eatMeatAnim = "Eat_Meat";
  static constexpr const char* pickUpAnim = "Pick_Up";
  static constexpr const char* pressButtonAnim = "Press_Button";
  static constexpr const char* rideBikeAnim = "Ride_Bike";
  static constexpr const char* rideCarAnim = "Ride_Car";
  static constexpr const char* smokeAnim = "Smoke";
  static constexpr const char* typingAnim = "Typing";
  // The three laser names are separate strings that all begin with the text of fireAnim, so match
  // whole names here too.
  static constexpr const char* fireLaserAnim = "Fire_Laser";
  static constexpr const char* fireLaserEndAnim = "Fire_Laser_End";
  static constexpr const char* fireLaserStartAnim = "Fire_Laser_Start";
};
