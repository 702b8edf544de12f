#pragma once
// Main story, chapter 2 stage 9: the spear king and the giant. A Spartan king throws spears at
// targets; a giant walks in and the third spear wounds him; angry, the giant takes the question
// ("Who won ?") and after Play runs at the king and strikes him dead: the giant wins.
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "game/actors/HumanGiant.h"
#include "game/actors/SpartaKingSpear.h"
#include "game/stages/main/chap2/PersianWarStage.h"

class Chap2Stage9 : public PersianWarStage {
 public:
  /// Step2 is the question step.
  enum class StepAction { Step1 = 0, Step2, Step3 };

  /// The spear-throwing king, who dies.
  engine::Ref<SpartaKingSpear> kingSpear;
  /// The giant, the winner.
  engine::Ref<HumanGiant> giant;
  engine::Ref<engine::Object> targetShot1;
  engine::Ref<engine::Object> targetShot2;
  /// Where the giant stands when the third spear lands.
  engine::Ref<engine::Object> targetShot3;
  /// Where the giant stops walking (x).
  engine::Ref<engine::Object> pointMoveGiant;
  StepAction stepAction = StepAction::Step1;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    ChapStageBase::DescribeFields(f);
    f.Add("kingSpear", &Chap2Stage9::kingSpear, engine::Required);
    f.Add("giant", &Chap2Stage9::giant, engine::Required);
    f.Add("targetShot1", &Chap2Stage9::targetShot1, engine::Required);
    f.Add("targetShot2", &Chap2Stage9::targetShot2, engine::Required);
    f.Add("targetShot3", &Chap2Stage9::targetShot3, engine::Required);
    f.Add("pointMoveGiant", &Chap2Stage9::pointMoveGiant, engine::Required);
  }

  void OnCreate() override;
  void OnStart() override;
  void SetDataStart() override;

 private:
  engine::Routine RunStep();

  void Practice();
  void TheGiantIsWounded();
  void TheGiantStrikes();
};
