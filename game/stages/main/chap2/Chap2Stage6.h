#pragma once
// Main story, chapter 2 stage 6: the bomber on the height. A Spartan king walks in with four
// swordsmen below a Persian bomber on a height. Three swordsmen leap at him one after another and
// are bombed; the fourth is sent round behind the height while king and bomber taunt each other.
// After Play he climbs up behind the bomber and slashes him dead: the bomber dies first ("Who Die
// First ?"; the deaths before the question do not count).
#include <functional>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "game/actors/HumanKingSparta.h"
#include "game/actors/HumanSwordSparta.h"
#include "game/actors/PersianBombScript.h"
#include "game/stages/main/chap2/PersianWarStage.h"

class Chap2Stage6 : public PersianWarStage {
 public:
  /// Step5 is the question step; Step7 has no action: the chain parks on entering it.
  enum class StepAction { Step1 = 0, Step2, Step3, Step4, Step5, Step6, Step7 };

  engine::Ref<HumanSwordSparta> humanSwordSparta1;
  engine::Ref<HumanSwordSparta> humanSwordSparta2;
  engine::Ref<HumanSwordSparta> humanSwordSparta3;
  /// The one sent behind the height, who kills the bomber.
  engine::Ref<HumanSwordSparta> humanSwordSparta4;
  engine::Ref<HumanKingSparta> humanKingSparta;
  engine::Ref<PersianBombScript> persianBomb;
  /// Where the first swordsman stops; the others stop 1.4 apart behind him.
  engine::Ref<engine::Object> pointMoveInSceneStep1;
  /// Where every leap ends and every bomb lands.
  engine::Ref<engine::Object> pointMoveStep2;
  /// Where each leaper takes off (x).
  engine::Ref<engine::Object> pointMoveStartJump;
  /// Where the fourth swordsman walks off (x).
  engine::Ref<engine::Object> pointMoveOutLeftScreen;
  /// Where he comes back in, off screen right.
  engine::Ref<engine::Object> pointRightMoveInScreen;
  /// The foot of the height on the right (x).
  engine::Ref<engine::Object> pointMoveInScreenRight;
  StepAction stepAction = StepAction::Step1;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    ChapStageBase::DescribeFields(f);
    f.Add("humanSwordSparta1", &Chap2Stage6::humanSwordSparta1, engine::Required);
    f.Add("humanSwordSparta2", &Chap2Stage6::humanSwordSparta2, engine::Required);
    f.Add("humanSwordSparta3", &Chap2Stage6::humanSwordSparta3, engine::Required);
    f.Add("humanSwordSparta4", &Chap2Stage6::humanSwordSparta4, engine::Required);
    f.Add("humanKingSparta", &Chap2Stage6::humanKingSparta, engine::Required);
    f.Add("persianBomb", &Chap2Stage6::persianBomb, engine::Required);
    f.Add("pointMoveInSceneStep1", &Chap2Stage6::pointMoveInSceneStep1, engine::Required);
    f.Add("pointMoveStep2", &Chap2Stage6::pointMoveStep2, engine::Required);
    f.Add("pointMoveStartJump", &Chap2Stage6::pointMoveStartJump, engine::Required);
    f.Add("pointMoveOutLeftScreen", &Chap2Stage6::pointMoveOutLeftScreen, engine::Required);
    f.Add("pointRightMoveInScreen", &Chap2Stage6::pointRightMoveInScreen, engine::Required);
    f.Add("pointMoveInScreenRight", &Chap2Stage6::pointMoveInScreenRight, engine::Required);
  }

  void OnCreate() override;
  void OnStart() override;
  void SetDataStart() override;

 private:
  engine::Routine RunStep();

  void ArriveBelowTheHeight();
  void FirstLeap();
  void SecondAndThirdLeaps();
  void GoBehind();
  void Taunts();
  void ClimbAndSlash();

  /// Swordsman `leaper` runs up from `runUp` seconds, takes off at pointMoveStartJump and lands at
  /// pointMoveStep2 1.5 s after the run-up began.
  void Leap(HumanSwordSparta& leaper, float runUp);
  /// At `at` seconds the bomber throws at pointMoveStep2; where it lands `victim` dies, then
  /// `onLanded` (may be empty).
  void Bomb(HumanSwordSparta& victim, float at, std::function<void()> onLanded);
};
