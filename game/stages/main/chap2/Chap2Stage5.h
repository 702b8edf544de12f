#pragma once
// Main story, chapter 2 stage 5: the Spartan between two wolves. A plain Spartan walks along,
// smiling, into a wolf; he runs the other way into a second one and backs to the middle, turning
// from one to the other every 3 seconds while the question is up ("Who won ?"). After Play both
// wolves leap at him from both sides; he ducks and they crash into each other above him and die.
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "engine/render/ParticleSystem.h"
#include "engine/routine/Routine.h"
#include "game/actors/HumanNormalSparta.h"
#include "game/actors/WolfScript.h"
#include "game/stages/main/chap2/SpartaStageBase.h"

class Chap2Stage5 : public SpartaStageBase {
 public:
  /// Step4 is empty; Step5 is the question step; Step6 runs after Play.
  enum class StepAction { Step1 = 0, Step2, Step3, Step4, Step5, Step6 };

  /// The winner.
  engine::Ref<HumanNormalSparta> humanNormalSparta;
  /// Left of the meeting point.
  engine::Ref<WolfScript> wolf1;
  /// Right of it.
  engine::Ref<WolfScript> wolf2;
  /// The ground that scrolls by during the walk.
  engine::Ref<engine::Object> ground;
  /// Where the Spartan meets the first wolf (x).
  engine::Ref<engine::Object> position1;
  /// The second meeting and the middle point (x).
  engine::Ref<engine::Object> position2;
  /// Where the wolves collide in the air.
  engine::Ref<engine::Object> position3;
  /// The dust when the Spartan ducks.
  engine::Ref<engine::ParticleSystem> smokeEffect;
  StepAction stepAction = StepAction::Step1;
  /// The running turn routine; empty until the question starts it.
  engine::RoutineHandle flipCorotine;
  /// The turn routine runs while it is true; nothing clears it.
  bool isFlip = false;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    ChapStageBase::DescribeFields(f);
    f.Add("humanNormalSparta", &Chap2Stage5::humanNormalSparta, engine::Required);
    f.Add("wolf1", &Chap2Stage5::wolf1, engine::Required);
    f.Add("wolf2", &Chap2Stage5::wolf2, engine::Required);
    f.Add("ground", &Chap2Stage5::ground, engine::Required);
    f.Add("position1", &Chap2Stage5::position1, engine::Required);
    f.Add("position2", &Chap2Stage5::position2, engine::Required);
    f.Add("position3", &Chap2Stage5::position3, engine::Required);
    f.Add("smokeEffect", &Chap2Stage5::smokeEffect, engine::Required);
  }

  void OnCreate() override;
  void OnStart() override;
  void SetDataStart() override;

  /// Turns `character` to and fro every 3 s of game time from the scale it has now, writing its
  /// own copy back each time, while isFlip holds.
  engine::Routine FlipCorotine(engine::Ref<engine::Object> character);

 private:
  engine::Routine RunStep();
  void WalkAlong();
  void FirstWolf();
  void SecondWolf();
  void BackToTheMiddle();
  void WolvesCollide();
  /// A looped "Characters/Wolf attack" that stops 2 s later.
  void WolfAttackBurst();
};
