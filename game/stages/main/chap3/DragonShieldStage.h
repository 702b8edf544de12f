#pragma once
// The opening shared by the chapter's shield stages: a king, a swordsman and a shield man march up
// to a dragon, whose ground fire the shield stops (the question, "Who won ?"); after Play the dragon
// takes off along its path. Each stage tells its own flight.
#include <array>
#include <functional>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "game/actors/DragonScript.h"
#include "game/actors/HumanKing.h"
#include "game/actors/HumanSword.h"
#include "game/actors/ShieldMan.h"
#include "game/core/AudioPlayer.h"
#include "game/stages/main/chap3/WayPointStage.h"

class DragonShieldStage : public WayPointStage {
 public:
  engine::Ref<HumanKing> king;
  engine::Ref<DragonScript> dragon;
  engine::Ref<HumanSword> humanSword;
  engine::Ref<ShieldMan> normalShieldMan;
  /// The dragon's flight path (at least three points).
  std::vector<engine::Ref<engine::Object>> pointsDragon;
  /// World units per second on the flight path.
  float speedDragon = 1;
  /// Parent of the three men.
  engine::Ref<engine::Object> groupCharacter;
  /// Where the men's march ends.
  engine::Ref<engine::Object> pointMoveGroupCharacter;
  /// The kept looped players of the wings and the fire.
  engine::Ref<AudioPlayer> flyDragonSound;
  engine::Ref<AudioPlayer> fireDragonSound;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    ChapStageBase::DescribeFields(f);
    f.Add("king", &DragonShieldStage::king, engine::Required);
    f.Add("dragon", &DragonShieldStage::dragon, engine::Required);
    f.Add("humanSword", &DragonShieldStage::humanSword, engine::Required);
    f.Add("normalShieldMan", &DragonShieldStage::normalShieldMan, engine::Required);
    f.Add("pointsDragon", &DragonShieldStage::pointsDragon, engine::Required);
    f.Add("speedDragon", &DragonShieldStage::speedDragon);
    f.Add("groupCharacter", &DragonShieldStage::groupCharacter, engine::Required);
    f.Add("pointMoveGroupCharacter", &DragonShieldStage::pointMoveGroupCharacter, engine::Required);
  }

 protected:
  /// The opening's question step (8 s): the angry march, the ground fire stopped by the shield, the
  /// smirks, the question.
  void MarchAndShield();
  /// The flight's start: the wings loop into flyDragonSound, "Fly_Start" looped then "Fly", and the
  /// dragon walks `pointsDragon`, calling `callbackPoint` at each point.
  void TakeOff(std::function<void(int)> callbackPoint);
  /// The three men: king, swordsman, shield man.
  std::array<CharacterBase*, 3> Men() const;
};
