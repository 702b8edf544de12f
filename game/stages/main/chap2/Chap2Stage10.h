#pragma once
// Main story, chapter 2 stage 10: the kneeling spear king. The Persian king, between his bearers,
// two archers and a giant, orders the Spartan spear king to bow down; angry, he kneels and the
// question is asked ("Who won ?"). After Play the kneeling Spartan throws his spear and kills the
// Persian king: the Spartan king wins.
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "game/actors/HumanBow.h"
#include "game/actors/HumanGiant.h"
#include "game/actors/PersianKing.h"
#include "game/actors/PersianSlave.h"
#include "game/actors/SpartaKingSpear.h"
#include "game/stages/main/chap2/PersianWarStage.h"

class Chap2Stage10 : public PersianWarStage {
 public:
  /// Step2 is empty; Step3 is the question step.
  enum class StepAction { Step1 = 0, Step2, Step3, Step4 };

  /// The Spartan king, the winner.
  engine::Ref<SpartaKingSpear> kingSpear;
  /// The Persian king's giant; he only stands idle.
  engine::Ref<HumanGiant> giant;
  /// They only stand idle.
  engine::Ref<HumanBow> archerPersianLeft;
  engine::Ref<HumanBow> archerPersianRight;
  engine::Ref<PersianSlave> persianSlaveLeft;
  engine::Ref<PersianSlave> persianSlaveRight;
  /// The Persian king, who dies.
  engine::Ref<PersianKing> persianKing;
  /// The spear's target, at the Persian king.
  engine::Ref<engine::Object> targetShotKing;
  StepAction stepAction = StepAction::Step1;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    ChapStageBase::DescribeFields(f);
    f.Add("kingSpear", &Chap2Stage10::kingSpear, engine::Required);
    f.Add("giant", &Chap2Stage10::giant, engine::Required);
    f.Add("archerPersianLeft", &Chap2Stage10::archerPersianLeft, engine::Required);
    f.Add("archerPersianRight", &Chap2Stage10::archerPersianRight, engine::Required);
    f.Add("persianSlaveLeft", &Chap2Stage10::persianSlaveLeft, engine::Required);
    f.Add("persianSlaveRight", &Chap2Stage10::persianSlaveRight, engine::Required);
    f.Add("persianKing", &Chap2Stage10::persianKing, engine::Required);
    f.Add("targetShotKing", &Chap2Stage10::targetShotKing, engine::Required);
  }

  void OnCreate() override;
  void OnStart() override;
  void SetDataStart() override;

 private:
  engine::Routine RunStep();

  void TheOrder();
  void Kneel();
  void TheSpear();
};
