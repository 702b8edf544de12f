#pragma once
// Main story, chapter 3 stage 6: the two golems. A black golem with an evil face and a white one
// with an angel's face walk towards each other and stop (the question, "Who won ?", at once). After
// Play they trade blows; the white golem's third hit kills the black one: "Justice always wins.".
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "game/actors/Golem.h"
#include "game/stages/main/chap3/Chap3StageBase.h"

class Chap3Stage6 : public Chap3StageBase {
 public:
  /// Step1 is the question step; Step3 is empty; Step2 to Step4 run after Play.
  enum class StepAction { Step1 = 0, Step2, Step3, Step4 };

  /// On the right (positive x).
  engine::Ref<Golem> golemBlack;
  /// On the left (negative x).
  engine::Ref<Golem> golemWhite;
  StepAction stepAction = StepAction::Step1;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    ChapStageBase::DescribeFields(f);
    f.Add("golemBlack", &Chap3Stage6::golemBlack, engine::Required);
    f.Add("golemWhite", &Chap3Stage6::golemWhite, engine::Required);
  }

  void OnCreate() override;
  void OnStart() override;
  void SetDataStart() override;

 private:
  engine::Routine RunStep();

  void TheApproach();
  void TheFight();
  void TheVerdict();

  /// The white golem's blows counted in the fight.
  int hitsWhite_ = 0;
};
