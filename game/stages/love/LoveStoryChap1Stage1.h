#pragma once
// Love story level 1, six suitors at the pit and the rich man's car: after the six suitors have
// failed at the pit, a rich man drives up, gets out and beckons with money; the girl falls for him
// (the question, "Who Die First ?"). After Play she tries to cross to him, loses her balance and
// falls into the pit; he smirks, walks back to his car and drives away.
#include "engine/core/Registry.h"
#include "game/stages/love/PitSuitorsStage.h"

class LoveStoryChap1Stage1 : public PitSuitorsStage {
 public:
  /// Step10 is the question step; Step6, Step8, Step9 and Step11 are empty.
  enum class StepAction { Step1 = 0, Step2, Step3, Step4, Step5, Step6, Step7, Step8, Step9, Step10, Step11, Step12 };

  StepAction stepAction = StepAction::Step1;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    PitSuitorsStage::DescribeFields(f);
  }

  void OnCreate() override;
  void OnStart() override;
  void SetDataStart() override;

 private:
  engine::Routine RunStep();

  void RichManBeckons();
  void GirlFallsAndHeDrivesOff();
  void GetInTheCarAndDriveOff();
};
