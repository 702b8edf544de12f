#pragma once
// Main story, chapter 2 stage 3: the wolf and the two trees. A wolf chases two Spartan swordsmen
// through the wood; they climb a tree each and stick their tongues out at it (the question, "Who
// Die First ?"). After Play the wolf leaps at the left tree and falls short, then runs to the
// right one, leaps, bites the first swordsman and drags him down dead.
#include "engine/anim/AnimationState.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "engine/render/ParticleSystem.h"
#include "game/actors/HumanSwordSparta.h"
#include "game/actors/WolfScript.h"
#include "game/stages/main/chap2/SpartaStageBase.h"

class Chap2Stage3 : public SpartaStageBase {
 public:
  /// Step2 and Step3 are empty; Step4 is the question step; Step5 and Step6 run after Play.
  enum class StepAction { Step1 = 0, Step2, Step3, Step4, Step5, Step6 };

  /// On the right tree; he dies.
  engine::Ref<HumanSwordSparta> humanSwordSparta1;
  /// On the left tree; he lives.
  engine::Ref<HumanSwordSparta> humanSwordSparta2;
  engine::Ref<WolfScript> wolf;
  /// The wood that scrolls by during the chase.
  engine::Ref<engine::Object> treeBG;
  /// The feet of the trees; the left one's y is the ground for the wolf's landings.
  engine::Ref<engine::Object> pointTreeClimbLeft;
  engine::Ref<engine::Object> pointTreeClimbRight;
  /// The perches.
  engine::Ref<engine::Object> pointTreeLeft;
  engine::Ref<engine::Object> pointTreeRight;
  engine::Ref<engine::ParticleSystem> effectWolfAttackHumanSword;
  StepAction stepAction = StepAction::Step1;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    ChapStageBase::DescribeFields(f);
    f.Add("humanSwordSparta1", &Chap2Stage3::humanSwordSparta1, engine::Required);
    f.Add("humanSwordSparta2", &Chap2Stage3::humanSwordSparta2, engine::Required);
    f.Add("wolf", &Chap2Stage3::wolf, engine::Required);
    f.Add("treeBG", &Chap2Stage3::treeBG, engine::Required);
    f.Add("pointTreeClimbLeft", &Chap2Stage3::pointTreeClimbLeft, engine::Required);
    f.Add("pointTreeClimbRight", &Chap2Stage3::pointTreeClimbRight, engine::Required);
    f.Add("pointTreeLeft", &Chap2Stage3::pointTreeLeft, engine::Required);
    f.Add("pointTreeRight", &Chap2Stage3::pointTreeRight, engine::Required);
    f.Add("effectWolfAttackHumanSword", &Chap2Stage3::effectWolfAttackHumanSword, engine::Required);
  }

  void OnCreate() override;
  void OnStart() override;
  void SetDataStart() override;

 private:
  engine::Routine RunStep();
  void ChaseAndClimb();
  void LeapAtTheLeftTree();
  void LeapAtTheRightTree();
  /// The wolf's run along x to `x` in `duration` seconds with its quiet run sound; then `leap`.
  void WolfRunsThenLeaps(float x, float duration, std::function<void()> leap);
  /// The leap: sound, "Jump" held in its pose from 0.2 s, a low jump to `to` in 0.5 s, then the
  /// pose released and `landed`.
  void WolfLeaps(engine::Vec3 to, std::function<void()> landed);
};
