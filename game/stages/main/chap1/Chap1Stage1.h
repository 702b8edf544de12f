#pragma once
// Main story level 1, the tutorial ("Who won ?"). A king and a princess ride out on horses with two
// swordsmen behind while the hills scroll past; a monster drops from the sky, snatches the princess
// and carries her off; the king sends the swordsmen after it and the camera follows. At the
// question the screen darkens and the hand leads the player through the three taps of a round:
// the monster's choice button, a bet, Play. After Play the monster kills both swordsmen with one
// blow and runs off with the princess. The monster is the right pick, and the only one offered.
//
// The HUD stays hidden for the whole level, so the tutorial cannot be left half-way.
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "game/actors/HorseScript.h"
#include "game/actors/HumanKing.h"
#include "game/actors/HumanPrincess.h"
#include "game/actors/HumanSword.h"
#include "game/actors/MonterScript.h"
#include "game/core/ChapStageBase.h"

class Chap1Stage1 : public ChapStageBase {
 public:
  enum class StepAction { Step1 = 0, Step2 = 1, Step3 = 2, Step4 = 3, Step5 = 4, Step6 = 5, Step7 = 6 };

  engine::Ref<HorseScript> horsePrincess;
  engine::Ref<HorseScript> horseKing;
  engine::Ref<HumanSword> human1;
  engine::Ref<HumanSword> human2;
  engine::Ref<HumanPrincess> princess;
  engine::Ref<HumanKing> king;
  engine::Ref<MonterScript> monter;
  /// The scenery that scrolls past during the ride.
  engine::Ref<engine::Object> mountain;
  /// The monster's hand; the carried princess hangs from it.
  engine::Ref<engine::Object> handMonter;
  /// Where (and how turned) the carried princess is held.
  engine::Ref<engine::Object> poinhandMonter;
  /// Way-points (x or y only, as each step reads them).
  engine::Ref<engine::Object> targetHumanMoveStep1;
  /// Never read.
  engine::Ref<engine::Object> targetTreeMoveStep1;
  engine::Ref<engine::Object> targetMonterMoveStep2;
  engine::Ref<engine::Object> targetMonterMoveOutSceenStep3;
  engine::Ref<engine::Object> targetHumanMoveOutSceenStep3;
  engine::Ref<engine::Object> targetCameraMoveToStep3;
  /// The tutorial's dark overlay, transparent at start.
  engine::Ref<engine::Image> bGTutorial;
  /// Drawn above the overlay: holds the monster's choice button and bubble during the question.
  engine::Ref<engine::Canvas> panelTutorialCanvas;
  StepAction stepAction = StepAction::Step1;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    ChapStageBase::DescribeFields(f);
    f.Add("horsePrincess", &Chap1Stage1::horsePrincess, engine::Required);
    f.Add("horseKing", &Chap1Stage1::horseKing, engine::Required);
    f.Add("human1", &Chap1Stage1::human1, engine::Required);
    f.Add("human2", &Chap1Stage1::human2, engine::Required);
    f.Add("princess", &Chap1Stage1::princess, engine::Required);
    f.Add("king", &Chap1Stage1::king, engine::Required);
    f.Add("monter", &Chap1Stage1::monter, engine::Required);
    f.Add("mountain", &Chap1Stage1::mountain, engine::Required);
    f.Add("handMonter", &Chap1Stage1::handMonter, engine::Required);
    f.Add("poinhandMonter", &Chap1Stage1::poinhandMonter, engine::Required);
    f.Add("targetHumanMoveStep1", &Chap1Stage1::targetHumanMoveStep1, engine::Required);
    f.Add("targetTreeMoveStep1", &Chap1Stage1::targetTreeMoveStep1);
    f.Add("targetMonterMoveStep2", &Chap1Stage1::targetMonterMoveStep2, engine::Required);
    f.Add("targetMonterMoveOutSceenStep3", &Chap1Stage1::targetMonterMoveOutSceenStep3, engine::Required);
    f.Add("targetHumanMoveOutSceenStep3", &Chap1Stage1::targetHumanMoveOutSceenStep3, engine::Required);
    f.Add("targetCameraMoveToStep3", &Chap1Stage1::targetCameraMoveToStep3, engine::Required);
    f.Add("bGTutorial", &Chap1Stage1::bGTutorial, engine::Required);
    f.Add("panelTutorialCanvas", &Chap1Stage1::panelTutorialCanvas, engine::Required);
  }

  void OnCreate() override;
  void OnStart() override;
  void SetDataStart() override;

 private:
  engine::Routine RunStep();

  // ---- the steps
  void RideIn();
  void MonsterDrops();
  void Snatch();
  void Pursuit();
  void TutorialQuestion();
  void Fight();
  void Exit();

  // ---- the tutorial's three taps; each acts once
  void OnClickMonter();
  void OnClickTutorialBet();
  void OnClickTutorialPlay();

  /// The carried princess: under the monster's hand, where and as turned as its hold point.
  void HoldPrincess();

  /// The monster's local scale when the snatch began.
  engine::Vec3 scaleSaveStep3{1, 1, 1};
  bool clickButtonMonter = false;
  bool clickBet = false;
  bool clickButtonPlay = false;
};
