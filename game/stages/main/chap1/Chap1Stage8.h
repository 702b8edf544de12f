#pragma once
// Main story, chapter 1 stage 8: the princess and the ring. Level 5's opening (three men die at
// the pit); then a giant, a swordsman and an archer run in ("Who won ?"). After Play the giant and
// the monster kill each other, the two archers shoot each other, and the swordsman leaps the pit
// to the princess; she wants a ring, he has no money, and her kick sends him back over the pit to
// his death. The princess wins.
#include "engine/core/Registry.h"
#include "game/stages/main/chap1/PrincessPitStage.h"

class Chap1Stage8 : public PrincessPitStage {
 public:
  /// Step5 is the question step; Step6 is empty.
  enum class StepAction { Step1 = 0, Step2, Step3, Step4, Step5, Step6, Step7, Step8, Step9, Step10 };

  StepAction stepAction = StepAction::Step1;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    ChapStageBase::DescribeFields(f);
    f.Add("humanNormal1", &Chap1Stage8::humanNormal1);
    f.Add("humanNormal2", &Chap1Stage8::humanNormal2);
    f.Add("humanNormal3", &Chap1Stage8::humanNormal3);
    f.Add("humanSword", &Chap1Stage8::humanSword);
    f.Add("humanGiant", &Chap1Stage8::humanGiant);
    f.Add("lineOjHumanNormal3", &Chap1Stage8::lineOjHumanNormal3);
    f.Add("humanBow", &Chap1Stage8::humanBow);
    f.Add("humanPrincess", &Chap1Stage8::humanPrincess);
    f.Add("humanBowMonter", &Chap1Stage8::humanBowMonter);
    f.Add("monter", &Chap1Stage8::monter);
    f.Add("targetMoveBeforePit", &Chap1Stage8::targetMoveBeforePit);
    f.Add("targetMoveAfterPit", &Chap1Stage8::targetMoveAfterPit);
    f.Add("targetMoveTrap", &Chap1Stage8::targetMoveTrap);
    f.Add("targetMoveToInScene", &Chap1Stage8::targetMoveToInScene);
    f.Add("targetMoveToCenterBigHumanAndMonter", &Chap1Stage8::targetMoveToCenterBigHumanAndMonter);
    f.Add("easeTest", &Chap1Stage8::easeTest);
  }

  void OnCreate() override;
  void OnStart() override;
  void SetDataStart() override;

 private:
  engine::Routine RunStep();

  void SwordsmanCrossesToThePrincess();
  void PrincessKicks();
};
