#pragma once
// Main story, chapter 1 stage 4: level 2's duel with a giant in place of the ordinary man. The
// swordsman and the giant run in smirking ("Who won ?"); after Play they meet in the middle, the
// swordsman slashes in vain, the giant's blow kills him and the giant laughs. The giant wins.
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "game/actors/HumanGiant.h"
#include "game/actors/HumanSword.h"
#include "game/stages/main/chap1/SwordDuelStage.h"

class Chap1Stage4 : public SwordDuelStage {
 public:
  /// Step1 is the question step; Step2 is empty.
  enum class StepAction { Step1 = 0, Step2 = 1, Step3 = 2, Step4 = 3 };

  engine::Ref<HumanSword> humanSword;
  engine::Ref<HumanGiant> giant;
  /// Entry marks (x only): each runner stops 3 units inside his own mark.
  engine::Ref<engine::Object> targetHumanSwordMoveInScreen;
  engine::Ref<engine::Object> targetMonterMoveInScreen;
  /// Fighting places (x only).
  engine::Ref<engine::Object> targetHumanSwordMoveInCenterScreen;
  engine::Ref<engine::Object> targetMonterMoveInCenterScreen;
  StepAction stepAction = StepAction::Step1;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    ChapStageBase::DescribeFields(f);
    f.Add("humanSword", &Chap1Stage4::humanSword, engine::Required);
    f.Add("giant", &Chap1Stage4::giant, engine::Required);
    f.Add("targetHumanSwordMoveInScreen", &Chap1Stage4::targetHumanSwordMoveInScreen, engine::Required);
    f.Add("targetMonterMoveInScreen", &Chap1Stage4::targetMonterMoveInScreen, engine::Required);
    f.Add("targetHumanSwordMoveInCenterScreen", &Chap1Stage4::targetHumanSwordMoveInCenterScreen, engine::Required);
    f.Add("targetMonterMoveInCenterScreen", &Chap1Stage4::targetMonterMoveInCenterScreen, engine::Required);
  }

  void OnCreate() override;
  void OnStart() override;
  void SetDataStart() override;

 private:
  engine::Routine RunStep();
};
