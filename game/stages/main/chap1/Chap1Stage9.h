#pragma once
// Main story, chapter 1 stage 9: the ring on the hill. An ordinary man climbs the hill and takes
// the ring; a boxer punches him down and takes it; a giant kills the boxer and takes it. An archer
// and a swordsman run in ("Who won ?"); after Play the archer shoots the giant, the ring drops back
// to where it lay, the giant's falling body crushes the archer, and the swordsman climbs the hill
// and takes the ring. The swordsman wins.
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "game/actors/HumanBow.h"
#include "game/actors/HumanGiant.h"
#include "game/actors/HumanNormal.h"
#include "game/actors/HumanPunchMan.h"
#include "game/actors/HumanSword.h"
#include "game/core/ChapStageBase.h"

class Chap1Stage9 : public ChapStageBase {
 public:
  /// Step4 is the question step; no step is empty.
  enum class StepAction { Step1 = 0, Step2, Step3, Step4, Step5 };

  engine::Ref<HumanNormal> humanNormal;
  engine::Ref<HumanPunchMan> humanPunchMan;
  engine::Ref<HumanGiant> humanGiant;
  engine::Ref<HumanSword> humanSword2;
  engine::Ref<HumanBow> humanBow;
  engine::Ref<engine::Object> ringOj;
  /// The hands that hold the ring: the ordinary man's, the boxer's, the giant's, the swordsman's.
  engine::Ref<engine::Object> handHumanNormal;
  engine::Ref<engine::Object> handHumanPunch;
  engine::Ref<engine::Object> handHumanNormalBig;
  engine::Ref<engine::Object> handHumanSword2;
  /// The feet of the hill on the left and on the right, and its top.
  engine::Ref<engine::Object> targetLeftMountain;
  engine::Ref<engine::Object> targetRightMountain;
  engine::Ref<engine::Object> targetTopCenterMountain;
  /// The archer's and the swordsman's marks (x only).
  engine::Ref<engine::Object> targetMoveHumanBowInScene;
  engine::Ref<engine::Object> targetMoveHumanSword2InScene;
  /// Where the ring lay at the start (world x, y); set by Step1.
  engine::Vec2 positionRingDefault{};
  StepAction stepAction = StepAction::Step1;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    ChapStageBase::DescribeFields(f);
    f.Add("humanNormal", &Chap1Stage9::humanNormal, engine::Required);
    f.Add("humanPunchMan", &Chap1Stage9::humanPunchMan, engine::Required);
    f.Add("humanGiant", &Chap1Stage9::humanGiant, engine::Required);
    f.Add("humanSword2", &Chap1Stage9::humanSword2, engine::Required);
    f.Add("humanBow", &Chap1Stage9::humanBow, engine::Required);
    f.Add("ringOj", &Chap1Stage9::ringOj, engine::Required);
    f.Add("handHumanNormal", &Chap1Stage9::handHumanNormal, engine::Required);
    f.Add("handHumanPunch", &Chap1Stage9::handHumanPunch, engine::Required);
    f.Add("handHumanNormalBig", &Chap1Stage9::handHumanNormalBig, engine::Required);
    f.Add("handHumanSword2", &Chap1Stage9::handHumanSword2, engine::Required);
    f.Add("targetLeftMountain", &Chap1Stage9::targetLeftMountain, engine::Required);
    f.Add("targetRightMountain", &Chap1Stage9::targetRightMountain, engine::Required);
    f.Add("targetTopCenterMountain", &Chap1Stage9::targetTopCenterMountain, engine::Required);
    f.Add("targetMoveHumanBowInScene", &Chap1Stage9::targetMoveHumanBowInScene, engine::Required);
    f.Add("targetMoveHumanSword2InScene", &Chap1Stage9::targetMoveHumanSword2InScene, engine::Required);
  }

  void OnCreate() override;
  void OnStart() override;
  void SetDataStart() override;

 private:
  engine::Routine RunStep();

  void ManTakesTheRing();
  void BoxerPunchesHimDown();
  void GiantKillsTheBoxer();
  void ArcherAndSwordsmanArrive();
  void ArcherShootsTheGiant();
  /// The arrow has hit the giant: the ring drops back, the archer runs on and the giant's body
  /// falls on him.
  void GiantFalls();

  /// The climber runs (one looped run sound) to the foot's x in `toFoot` seconds, then to the
  /// hilltop in `toTop`. Returns the sequence.
  engine::Sequence Climb(CharacterBase& climber, const engine::Ref<engine::Object>& foot, float toFoot, float toTop);
  /// The ring goes to `hand`, upside down.
  void TakeRing(const engine::Ref<engine::Object>& hand);
  /// A death on the hill: sound, "Fall" then "Dead", the blink, blood, and the bubble closed when
  /// `bubbleOff`.
  /// The id of the archer's last run, killed when the giant's body lands on him.
  std::string BowMoveId() const;
};
