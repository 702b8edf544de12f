#pragma once
// Main story level 2: a swordsman and an ordinary man run in from the two sides and stop facing
// each other ("Who won ?"). After Play both run to the middle, the swordsman's slash lands before
// the ordinary man's kick, and the swordsman laughs over him. The swordsman is the right pick.
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "engine/routine/Routine.h"
#include "game/actors/HumanNormal.h"
#include "game/actors/HumanSword.h"
#include "game/stages/main/chap1/SwordDuelStage.h"

class Chap1Stage2 : public SwordDuelStage {
 public:
  enum class StepAction { Step1 = 0, Step2 = 1, Step3 = 2, Step4 = 3 };

  engine::Ref<HumanSword> humanSword;
  engine::Ref<HumanNormal> humanNormal;
  /// Entry marks (x only): each runner stops 3 units inside his own mark.
  engine::Ref<engine::Object> targetHumanSwordMoveInScreen;
  engine::Ref<engine::Object> targetHumanNormalMoveInScreen;
  /// Fighting places (x only).
  engine::Ref<engine::Object> targetHumanSwordMoveInCenterScreen;
  engine::Ref<engine::Object> targetHumanNormalMoveInCenterScreen;
  StepAction stepAction = StepAction::Step1;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    ChapStageBase::DescribeFields(f);
    f.Add("humanSword", &Chap1Stage2::humanSword, engine::Required);
    f.Add("humanNormal", &Chap1Stage2::humanNormal, engine::Required);
    f.Add("targetHumanSwordMoveInScreen", &Chap1Stage2::targetHumanSwordMoveInScreen, engine::Required);
    f.Add("targetHumanNormalMoveInScreen", &Chap1Stage2::targetHumanNormalMoveInScreen, engine::Required);
    f.Add("targetHumanSwordMoveInCenterScreen", &Chap1Stage2::targetHumanSwordMoveInCenterScreen, engine::Required);
    f.Add("targetHumanNormalMoveInCenterScreen", &Chap1Stage2::targetHumanNormalMoveInCenterScreen, engine::Required);
  }

  void OnCreate() override;
  void OnStart() override;
  void SetDataStart() override;

 private:
  engine::Routine RunStep();
};
