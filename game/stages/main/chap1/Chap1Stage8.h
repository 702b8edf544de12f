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
    DescribePitFields(f);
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
