#pragma once
// Main story, chapter 1 stage 5: the pit and the trap. Beyond a pit the princess waits, guarded by
// a monster and watched by an archer. Three ordinary men try to reach her: the first jumps into the
// trap, the second jumps the pit and drops into it, the third lays a plank across and the monster
// kicks him dead. A big man and a swordsman run in (the question, "Who won ?"); after Play the big
// man and the monster kill each other and the archer shoots the swordsman: the archer wins.
#include <string>

#include "engine/core/Registry.h"
#include "game/actors/HumanGiant.h"
#include "game/stages/main/chap1/PitStage.h"

class Chap1Stage5 : public PitStage {
 public:
  /// Step5 is the question step; Step6 is empty.
  enum class StepAction { Step1 = 0, Step2, Step3, Step4, Step5, Step6, Step7, Step8, Step9 };

  engine::Ref<HumanGiant> humanBigNormal;
  StepAction stepAction = StepAction::Step1;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    ChapStageBase::DescribeFields(f);
    f.Add("humanNormal1", &Chap1Stage5::humanNormal1);
    f.Add("humanNormal2", &Chap1Stage5::humanNormal2);
    f.Add("humanNormal3", &Chap1Stage5::humanNormal3);
    f.Add("humanSword", &Chap1Stage5::humanSword);
    f.Add("humanBigNormal", &Chap1Stage5::humanBigNormal, engine::Required);
    f.Add("lineOjHumanNormal3", &Chap1Stage5::lineOjHumanNormal3);
    f.Add("humanPrincess", &Chap1Stage5::humanPrincess);
    f.Add("humanBow", &Chap1Stage5::humanBow);
    f.Add("monter", &Chap1Stage5::monter);
    f.Add("targetMoveBeforePit", &Chap1Stage5::targetMoveBeforePit);
    f.Add("targetMoveAfterPit", &Chap1Stage5::targetMoveAfterPit);
    f.Add("targetMoveTrap", &Chap1Stage5::targetMoveTrap);
    f.Add("targetMoveToInScene", &Chap1Stage5::targetMoveToInScene);
    f.Add("targetMoveToCenterBigHumanAndMonter", &Chap1Stage5::targetMoveToCenterBigHumanAndMonter);
    f.Add("easeTest", &Chap1Stage5::easeTest);
  }

  void OnCreate() override;
  void OnStart() override;
  void SetDataStart() override;

 private:
  engine::Routine RunStep();

  void SwordsmanIsShot();
  void ArcherWins();

  /// The id of the swordsman's last run, killed when the arrow arrives.
  std::string SwordMoveId() const;
};
