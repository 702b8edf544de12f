#pragma once
// Main story, chapter 3 stage 7: the spider's web. Four swordsmen hang in webs; a hungry giant
// spider kills three of them one after another. The fourth slashes his web, drops down and smirks
// (the question, "Who won ?"); after Play the spider swallows him whole, but he slashes his way
// out two seconds later and the spider dies: the fourth swordsman wins.
#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "game/actors/HumanSword.h"
#include "game/actors/SpiderScript.h"
#include "game/stages/main/chap3/Chap3StageBase.h"

class Chap3Stage7 : public Chap3StageBase {
 public:
  /// Step3 is the question step; Step4 and Step5 run after Play.
  enum class StepAction { Step1 = 0, Step2, Step3, Step4, Step5 };

  engine::Ref<SpiderScript> spider;
  /// The three the spider kills.
  engine::Ref<HumanSword> normalSword1;
  engine::Ref<HumanSword> normalSword2;
  engine::Ref<HumanSword> normalSword3;
  /// The one who breaks free and wins.
  engine::Ref<HumanSword> normalSword4;
  /// The ground height the fourth drops to.
  engine::Ref<engine::Object> pointMoveS4;
  /// The web holding the swordsman of the same number ("Idle", "Break").
  engine::Ref<engine::SkeletonAnimation> spiderWeb1;
  engine::Ref<engine::SkeletonAnimation> spiderWeb2;
  engine::Ref<engine::SkeletonAnimation> spiderWeb3;
  engine::Ref<engine::SkeletonAnimation> spiderWeb4;
  StepAction stepAction = StepAction::Step1;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    ChapStageBase::DescribeFields(f);
    f.Add("spider", &Chap3Stage7::spider, engine::Required);
    f.Add("normalSword1", &Chap3Stage7::normalSword1, engine::Required);
    f.Add("normalSword2", &Chap3Stage7::normalSword2, engine::Required);
    f.Add("normalSword3", &Chap3Stage7::normalSword3, engine::Required);
    f.Add("normalSword4", &Chap3Stage7::normalSword4, engine::Required);
    f.Add("pointMoveS4", &Chap3Stage7::pointMoveS4, engine::Required);
    f.Add("spiderWeb1", &Chap3Stage7::spiderWeb1, engine::Required);
    f.Add("spiderWeb2", &Chap3Stage7::spiderWeb2, engine::Required);
    f.Add("spiderWeb3", &Chap3Stage7::spiderWeb3, engine::Required);
    f.Add("spiderWeb4", &Chap3Stage7::spiderWeb4, engine::Required);
  }

  void OnCreate() override;
  void OnStart() override;
  void SetDataStart() override;

 private:
  engine::Routine RunStep();

  void ThePrisoners();
  void ThreeKills();
  void TheFourthBreaksFree();
  void Swallowed();
  void TheWayOut();

  /// The spider bites swordsman `victim`; at the bite he dies and `web` breaks.
  engine::TrackEntry Bite(HumanSword& victim, engine::SkeletonAnimation& web);
  /// The spider walks to `to` (x, y and z) over `seconds`, linear.
  engine::Tween SpiderTo(engine::Vec3 to, float seconds);

  /// The spider's walk sound, kept for the step (Step2 replays it between kills).
  engine::Ref<AudioPlayer> walkSpider_;
};
