#pragma once
// Main story, chapter 1 stage 5: the pit and the trap. Beyond a pit the princess waits, guarded by
// a monster and watched by an archer. Three ordinary men try to reach her: the first jumps into the
// trap, the second jumps the pit and drops into it, the third lays a plank across and the monster
// kicks him dead. A big man and a swordsman run in (the question, "Who won ?"); after Play the big
// man and the monster kill each other and the archer shoots the swordsman: the archer wins.
#include <string>

#include "engine/anim/AnimationState.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "engine/tween/Ease.h"
#include "game/actors/HumanBow.h"
#include "game/actors/HumanGiant.h"
#include "game/actors/HumanNormal.h"
#include "game/actors/HumanPrincess.h"
#include "game/actors/HumanSword.h"
#include "game/actors/MonterScript.h"
#include "game/core/ChapStageBase.h"

class Chap1Stage5 : public ChapStageBase {
 public:
  /// Step5 is the question step; Step6 is empty.
  enum class StepAction { Step1 = 0, Step2, Step3, Step4, Step5, Step6, Step7, Step8, Step9 };

  engine::Ref<HumanNormal> humanNormal1;
  engine::Ref<HumanNormal> humanNormal2;
  engine::Ref<HumanNormal> humanNormal3;
  engine::Ref<HumanSword> humanSword;
  engine::Ref<HumanGiant> humanBigNormal;
  /// The plank the third man carries (his child until he lays it over the pit).
  engine::Ref<engine::Object> lineOjHumanNormal3;
  engine::Ref<HumanPrincess> humanPrincess;
  engine::Ref<HumanBow> humanBow;
  engine::Ref<MonterScript> monter;
  /// The near and the far edge of the pit.
  engine::Ref<engine::Object> targetMoveBeforePit;
  engine::Ref<engine::Object> targetMoveAfterPit;
  /// The trap in the pit (x and y).
  engine::Ref<engine::Object> targetMoveTrap;
  /// Where the big man stops before the question.
  engine::Ref<engine::Object> targetMoveToInScene;
  /// Where the big man and the monster meet; also the archer's aim.
  engine::Ref<engine::Object> targetMoveToCenterBigHumanAndMonter;
  /// Never read.
  engine::Ease easeTest = engine::Ease::Linear;
  StepAction stepAction = StepAction::Step1;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    ChapStageBase::DescribeFields(f);
    f.Add("humanNormal1", &Chap1Stage5::humanNormal1);
    f.Add("humanNormal2", &Chap1Stage5::humanNormal2);
    f.Add("humanNormal3", &Chap1Stage5::humanNormal3);
    f.Add("humanSword", &Chap1Stage5::humanSword);
    f.Add("humanBigNormal", &Chap1Stage5::humanBigNormal);
    f.Add("lineOjHumanNormal3", &Chap1Stage5::lineOjHumanNormal3);
    f.Add("humanPrincess", &Chap1Stage5::humanPrincess);
    f.Add("humanBow", &Chap1Stage5::humanBow);
    f.Add("monter", &Chap1Stage5::monter);
    f.Add("targetMoveBeforePit", &Chap1Stage5::targetMoveBeforePit);
    f.Add("targetMoveAfterPit", &Chap1Stage5::targetMoveAfterPit);
    f.Add("targetMoveTrap", &Chap1Stage5::targetMoveTrap);
    f.Add("targetMoveToInScene", &Chap1Stage5::targetMoveToInScene);
    f.Add("targetMoveToCenterBigHumanAndMonter", &Chap1Stage5::targetMoveToCenterBigHumanAndMonter);
    f.Add("easeTest", &Chap1Stage5::easeTest);
  }

  void OnCreate() override;
  void OnStart() override;
  void SetDataStart() override;

 private:
  engine::Routine RunStep();

  void FirstManWalksToPit();
  void FirstManJumpsIntoTrap();
  void SecondManJumpsThePit();
  void ThirdManLaysThePlank();
  void BigManAndSwordsmanArrive();
  void BigManAndMonsterKillEachOther();
  void SwordsmanIsShot();
  void ArcherWins();

  /// The death routine as this story tells it: death sound, "Fall" then "Dead", the blink, blood,
  /// bubble closed. Returns the "Fall" entry.
  engine::TrackEntry Die(CharacterBase& victim);
  /// The pit jump's start: "Jump_Start" once, then "Jump_Up" looped, with its two sounds.
  void JumpStart(CharacterBase& jumper);
  /// The id of the swordsman's last run, killed when the arrow arrives.
  std::string SwordMoveId() const;
};
