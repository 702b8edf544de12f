#pragma once
// Main story, chapter 3 stage 1: the dragon's flight. A king and three of his men celebrate; a
// dragon flies over breathing fire, the four flee and it lands. Two swordsmen run in to face it
// (the question, "Who won ?"); after Play it takes off again, the swordsmen run away and it lands:
// nobody dies, the dragon wins.
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "game/actors/DragonScript.h"
#include "game/actors/HumanKing.h"
#include "game/actors/HumanNormal.h"
#include "game/actors/HumanSword.h"
#include "game/core/AudioPlayer.h"
#include "game/stages/main/chap3/WayPointStage.h"

class Chap3Stage1 : public WayPointStage {
 public:
  /// Step4 is the question step; Step5 is the only step after Play.
  enum class StepAction { Step1 = 0, Step2, Step3, Step4, Step5 };

  engine::Ref<HumanNormal> humanNormal1;
  engine::Ref<HumanNormal> humanNormal2;
  engine::Ref<HumanNormal> humanNormal3;
  engine::Ref<HumanKing> king;
  engine::Ref<DragonScript> dragon;
  engine::Ref<HumanSword> humanSword1;
  engine::Ref<HumanSword> humanSword2;
  /// The escape paths of the king and of each man.
  std::vector<engine::Ref<engine::Object>> pointsKing;
  std::vector<engine::Ref<engine::Object>> pointsNormal1;
  std::vector<engine::Ref<engine::Object>> pointsNormal2;
  std::vector<engine::Ref<engine::Object>> pointsNormal3;
  /// The dragon's first flight (at least two points) and its second, after Play.
  std::vector<engine::Ref<engine::Object>> pointsDragon;
  std::vector<engine::Ref<engine::Object>> pointsDragon2;
  /// World units per second on the matching path.
  float speedKing = 1;
  float speedNormal1 = 1;
  float speedNormal2 = 1;
  float speedNormal3 = 1;
  float speedDragon = 1;
  /// Where the swordsmen stop.
  engine::Ref<engine::Object> pointMoveSword;
  /// The kept looped players of the wings and the fire.
  engine::Ref<AudioPlayer> flyDragonSound;
  engine::Ref<AudioPlayer> fireDragonSound;
  StepAction stepAction = StepAction::Step1;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    ChapStageBase::DescribeFields(f);
    f.Add("humanNormal1", &Chap3Stage1::humanNormal1, engine::Required);
    f.Add("humanNormal2", &Chap3Stage1::humanNormal2, engine::Required);
    f.Add("humanNormal3", &Chap3Stage1::humanNormal3, engine::Required);
    f.Add("king", &Chap3Stage1::king, engine::Required);
    f.Add("dragon", &Chap3Stage1::dragon, engine::Required);
    f.Add("humanSword1", &Chap3Stage1::humanSword1, engine::Required);
    f.Add("humanSword2", &Chap3Stage1::humanSword2, engine::Required);
    f.Add("pointsKing", &Chap3Stage1::pointsKing, engine::Required);
    f.Add("pointsNormal1", &Chap3Stage1::pointsNormal1, engine::Required);
    f.Add("pointsNormal2", &Chap3Stage1::pointsNormal2, engine::Required);
    f.Add("pointsNormal3", &Chap3Stage1::pointsNormal3, engine::Required);
    f.Add("pointsDragon", &Chap3Stage1::pointsDragon, engine::Required);
    f.Add("pointsDragon2", &Chap3Stage1::pointsDragon2, engine::Required);
    f.Add("speedKing", &Chap3Stage1::speedKing);
    f.Add("speedNormal1", &Chap3Stage1::speedNormal1);
    f.Add("speedNormal2", &Chap3Stage1::speedNormal2);
    f.Add("speedNormal3", &Chap3Stage1::speedNormal3);
    f.Add("speedDragon", &Chap3Stage1::speedDragon);
    f.Add("pointMoveSword", &Chap3Stage1::pointMoveSword, engine::Required);
  }

  void OnCreate() override;
  void OnStart() override;
  void SetDataStart() override;

  /// The first flight's per-point callback: the four flee at point 0; the dragon lands at the last.
  void CallMovedDragon(int point);
  /// The second flight's: the swordsmen run off at point 0; the dragon lands at the last and the
  /// story ends.
  void CallMoveDragon2(int point);

 private:
  engine::Routine RunStep();

  void Feast();
  void FirstFlight();
  void SwordsmenArrive();
  void SecondFlight();

  /// Wings and fire loop again; their players are kept (replacing the old ones).
  void StartFlightSounds();
  void StopFlightSounds();
  /// "Fly_End" once, then "Idle" looped.
  void Land();
};
