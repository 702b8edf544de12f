#pragma once
// Main story, chapter 2 stage 7: the spear at the Persian king. A Spartan swordsman and a spearman
// walk up to the Persian king on his palanquin, between two bearers and two archers. Ordered to
// bow down, they kneel in anger; after Play the spearman leaps up and hurls his spear at the king,
// who is only frightened, and the angry archers shoot the spearman dead: he dies first ("Who Die
// First ?").
#include <functional>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "game/actors/HumanBow.h"
#include "game/actors/HumanSpearSparta.h"
#include "game/actors/HumanSwordSparta.h"
#include "game/actors/PersianKing.h"
#include "game/actors/PersianSlave.h"
#include "game/stages/main/chap2/PersianWarStage.h"

class Chap2Stage7 : public PersianWarStage {
 public:
  /// Step2 is the question step; Step4 is empty.
  enum class StepAction { Step1 = 0, Step2, Step3, Step4, Step5 };

  engine::Ref<HumanSwordSparta> humanSwordSparta;
  /// The spearman, who dies.
  engine::Ref<HumanSpearSparta> humanSpearSparta;
  engine::Ref<HumanBow> humanPersianArcherLeft;
  engine::Ref<HumanBow> humanPersianArcherRight;
  engine::Ref<PersianSlave> persianSlaveLeft;
  engine::Ref<PersianSlave> persianSlaveRight;
  engine::Ref<PersianKing> persianKing;
  /// Parent of the two Spartans, moved as one in Step1.
  engine::Ref<engine::Object> groupSparta;
  /// Where the Spartans' group stops (x).
  engine::Ref<engine::Object> pointGroupSparta;
  /// The spear's target.
  engine::Ref<engine::Object> pointTargetSpearHumanSparta;
  /// Both archers' aim, at the spearman's place.
  engine::Ref<engine::Object> pointTargetArcherLeftAndRight;
  StepAction stepAction = StepAction::Step1;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    ChapStageBase::DescribeFields(f);
    f.Add("humanSwordSparta", &Chap2Stage7::humanSwordSparta, engine::Required);
    f.Add("humanSpearSparta", &Chap2Stage7::humanSpearSparta, engine::Required);
    f.Add("humanPersianArcherLeft", &Chap2Stage7::humanPersianArcherLeft, engine::Required);
    f.Add("humanPersianArcherRight", &Chap2Stage7::humanPersianArcherRight, engine::Required);
    f.Add("persianSlaveLeft", &Chap2Stage7::persianSlaveLeft, engine::Required);
    f.Add("persianSlaveRight", &Chap2Stage7::persianSlaveRight, engine::Required);
    f.Add("persianKing", &Chap2Stage7::persianKing, engine::Required);
    f.Add("groupSparta", &Chap2Stage7::groupSparta, engine::Required);
    f.Add("pointGroupSparta", &Chap2Stage7::pointGroupSparta, engine::Required);
    f.Add("pointTargetSpearHumanSparta", &Chap2Stage7::pointTargetSpearHumanSparta, engine::Required);
    f.Add("pointTargetArcherLeftAndRight", &Chap2Stage7::pointTargetArcherLeftAndRight, engine::Required);
  }

  void OnCreate() override;
  void OnStart() override;
  void SetDataStart() override;

 private:
  engine::Routine RunStep();

  void Approach();
  void BowDown();
  void SpearAtTheKing();
  void ArchersShoot();
  /// One archer's "Bow_Attack"; at its release a straight arrow at the spearman's place, and
  /// `onHit` where it lands.
  void Shoot(HumanBow& archer, std::function<void()> onHit);
};
