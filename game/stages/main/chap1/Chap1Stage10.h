#pragma once
// Main story, chapter 1 stage 10: the princess on the rope. Level 8 up to the archers' duel (three
// men die at the pit; a giant, a swordsman and an archer run in, "Who won ?"; the giant and the
// monster kill each other, the archers shoot each other). Then the swordsman holds up a ring at the
// near edge of the pit; the princess, delighted, climbs down and balance-walks towards him over the
// pit; the line gives way and she falls into the trap. The swordsman wins.
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/stages/main/chap1/PrincessPitStage.h"

class Chap1Stage10 : public PrincessPitStage {
 public:
  /// Step5 is the question step; Step6 is empty.
  enum class StepAction { Step1 = 0, Step2, Step3, Step4, Step5, Step6, Step7, Step8, Step9, Step10 };

  /// The ring the swordsman holds up; inactive until Step9.
  engine::Ref<engine::Object> ringOj;
  /// The two halves of the line over the pit; held (not dynamic) until the princess wobbles.
  engine::Ref<engine::Rigidbody2D> lineLeft;
  engine::Ref<engine::Rigidbody2D> lineRight;
  StepAction stepAction = StepAction::Step1;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    DescribePitFields(f);
    f.Add("ringOj", &Chap1Stage10::ringOj, engine::Required);
    f.Add("lineLeft", &Chap1Stage10::lineLeft, engine::Required);
    f.Add("lineRight", &Chap1Stage10::lineRight, engine::Required);
    f.Add("easeTest", &Chap1Stage10::easeTest);
  }

  void OnCreate() override;
  void OnStart() override;
  void SetDataStart() override;

 private:
  engine::Routine RunStep();

  void SwordsmanShowsTheRing();
  void PrincessOnTheLine();

  /// The princess's balance walk, kept to slow it when she wobbles.
  engine::TrackEntry animBalanceWalk;
};
