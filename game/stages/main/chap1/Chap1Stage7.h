#pragma once
// Main story, chapter 1 stage 7: the archer. A smirking archer shoots down four ordinary men who
// run past him (his third arrow misses and frightens him; then two arrows at once). A giant and a
// swordsman run in ("Who won ?"); after Play the giant charges and takes two arrows, the second at
// the head; the swordsman leaps at the archer in slow motion, trailing ghosts, and is shot out of
// the air. The archer wins.
#include <functional>
#include <string>

#include "engine/anim/SkeletonGhost.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "game/actors/CharacterEmoji.h"
#include "game/actors/HumanBow.h"
#include "game/actors/HumanGiant.h"
#include "game/actors/HumanNormal.h"
#include "game/actors/HumanSword.h"
#include "game/core/ChapStageBase.h"

class Chap1Stage7 : public ChapStageBase {
 public:
  /// Step2 is the question step; no step is empty.
  enum class StepAction { Step1 = 0, Step2, Step3, Step4, Step5 };

  engine::Ref<HumanBow> humanBow;
  engine::Ref<HumanNormal> humanNormal1;
  engine::Ref<HumanNormal> humanNormal2;
  engine::Ref<HumanNormal> humanNormal3;
  engine::Ref<HumanNormal> humanNormal4;
  engine::Ref<HumanGiant> humanGiant;
  engine::Ref<HumanSword> humanSword;
  /// The swordsman's ghost trail, off until his leap.
  engine::Ref<engine::SkeletonGhost> skeletonGhost;
  /// The first and the second runner's marks, the first and the second arrow's targets.
  engine::Ref<engine::Object> targetMoveHumanNormalTo;
  engine::Ref<engine::Object> targetMoveHumanNormal2To;
  /// The giant's mark (x); its y is the ground the swordsman falls to.
  engine::Ref<engine::Object> targetMoveBigHumanNormalTo;
  /// Where the missing arrow flies.
  engine::Ref<engine::Object> targetMoveHumanNormal3And4ToMiss;
  /// The third and fourth runners' mark (the fourth stops 2.4 further).
  engine::Ref<engine::Object> targetMoveHumanNormal3And4To;
  /// A point on the giant's head, the killing arrow's target.
  engine::Ref<engine::Object> targetHeadBigHumanNormal;
  StepAction stepAction = StepAction::Step1;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    ChapStageBase::DescribeFields(f);
    f.Add("humanBow", &Chap1Stage7::humanBow, engine::Required);
    f.Add("humanNormal1", &Chap1Stage7::humanNormal1, engine::Required);
    f.Add("humanNormal2", &Chap1Stage7::humanNormal2, engine::Required);
    f.Add("humanNormal3", &Chap1Stage7::humanNormal3, engine::Required);
    f.Add("humanNormal4", &Chap1Stage7::humanNormal4, engine::Required);
    f.Add("humanGiant", &Chap1Stage7::humanGiant, engine::Required);
    f.Add("humanSword", &Chap1Stage7::humanSword, engine::Required);
    f.Add("skeletonGhost", &Chap1Stage7::skeletonGhost, engine::Required);
    f.Add("targetMoveHumanNormalTo", &Chap1Stage7::targetMoveHumanNormalTo, engine::Required);
    f.Add("targetMoveHumanNormal2To", &Chap1Stage7::targetMoveHumanNormal2To, engine::Required);
    f.Add("targetMoveBigHumanNormalTo", &Chap1Stage7::targetMoveBigHumanNormalTo, engine::Required);
    f.Add("targetMoveHumanNormal3And4ToMiss", &Chap1Stage7::targetMoveHumanNormal3And4ToMiss, engine::Required);
    f.Add("targetMoveHumanNormal3And4To", &Chap1Stage7::targetMoveHumanNormal3And4To, engine::Required);
    f.Add("targetHeadBigHumanNormal", &Chap1Stage7::targetHeadBigHumanNormal, engine::Required);
  }

  void OnCreate() override;
  void OnStart() override;
  void SetDataStart() override;

 private:
  engine::Routine RunStep();

  void ArcherShootsTheRunners();
  void GiantAndSwordsmanArrive();
  void GiantFalls();
  void SwordsmanLeaps();
  void SwordsmanFalls();

  /// One shot of the archer: "Bow_Attack" then "Idle", the archer sound; at the bow's event the hit
  /// sound, the emoji for 1 s and `fire`.
  void Shoot(CharacterEmoji emoji, std::function<void()> fire);
  /// A runner hit by an arrow: "Fall" then "Dead", the blink, blood, the death sound.
  void RunnerDies(HumanNormal& runner);
  /// A shot at `at` that kills `runner` where the arrow lands (the archer's draw as Shoot's).
  void ShootDown(CharacterEmoji emoji, engine::Object* at, HumanNormal& runner);
  /// The id of the swordsman's leap, killed when the arrow meets him.
  std::string JumpId() const;
};
