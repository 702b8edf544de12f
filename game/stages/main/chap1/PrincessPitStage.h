#pragma once
// The steps shared by the chapter's two princess stages ("Who won ?"): the pit stages' opening,
// then a giant, a swordsman and an archer run in for the question; after Play the giant and the
// monster kill each other and the two archers shoot each other dead. Each stage tells how the
// swordsman and the princess end.
#include "engine/core/Ref.h"
#include "game/actors/HumanBow.h"
#include "game/actors/HumanGiant.h"
#include "game/stages/main/chap1/PitStage.h"

class PrincessPitStage : public PitStage {
 public:
  /// The giant (the big man of the pit stages).
  engine::Ref<HumanGiant> humanGiant;
  /// The archer on the princess's side; no step addresses him before the archers' duel.
  engine::Ref<HumanBow> humanBowMonter;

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
