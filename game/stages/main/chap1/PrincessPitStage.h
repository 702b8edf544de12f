#pragma once
// The steps shared by the chapter's two princess stages ("Who won ?"): the pit stages' opening,
// then a giant, a swordsman and an archer run in for the question; after Play the giant and the
// monster kill each other and the two archers shoot each other dead. Each stage tells how the
// swordsman and the princess end.
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "game/actors/HumanBow.h"
#include "game/actors/HumanGiant.h"
#include "game/stages/main/chap1/PitStage.h"

class PrincessPitStage : public PitStage {
 public:
  /// The giant (the big man of the pit stages).
  engine::Ref<HumanGiant> humanGiant;
  /// The archer on the princess's side; no step addresses him before the archers' duel.
  engine::Ref<HumanBow> humanBowMonter;

  /// The two stages' fields up to the meeting point, in their order.
  template <class Self>
  static void DescribePitFields(engine::FieldList<Self>& f) {
    ChapStageBase::DescribeFields(f);
    f.Add("humanNormal1", &PrincessPitStage::humanNormal1);
    f.Add("humanNormal2", &PrincessPitStage::humanNormal2);
    f.Add("humanNormal3", &PrincessPitStage::humanNormal3);
    f.Add("humanSword", &PrincessPitStage::humanSword);
    f.Add("humanGiant", &PrincessPitStage::humanGiant, engine::Required);
    f.Add("lineOjHumanNormal3", &PrincessPitStage::lineOjHumanNormal3);
    f.Add("humanBow", &PrincessPitStage::humanBow);
    f.Add("humanPrincess", &PrincessPitStage::humanPrincess);
    f.Add("humanBowMonter", &PrincessPitStage::humanBowMonter, engine::Required);
    f.Add("monter", &PrincessPitStage::monter);
    f.Add("targetMoveBeforePit", &PrincessPitStage::targetMoveBeforePit);
    f.Add("targetMoveAfterPit", &PrincessPitStage::targetMoveAfterPit);
    f.Add("targetMoveTrap", &PrincessPitStage::targetMoveTrap);
    f.Add("targetMoveToInScene", &PrincessPitStage::targetMoveToInScene);
    f.Add("targetMoveToCenterBigHumanAndMonter", &PrincessPitStage::targetMoveToCenterBigHumanAndMonter);
  }

 protected:
  /// Sets this stage as `chapStage` on the eight characters the steps address (not on
  /// humanBowMonter).
  void TakePrincessCast();
  /// Runs the shared step `step` (0 = Step1 ... 7 = Step8); false past them.
  bool RunSharedStep(int step, float plankWalkSeconds, bool kickLooped);

 private:
  /// Step5: the giant, the swordsman and the archer run in; the question.
  void GiantSwordsmanAndArcherArrive();
  /// Step8: the archers shoot each other (ends when humanBow's arrow kills humanBowMonter).
  void ArchersShootEachOther();
};
