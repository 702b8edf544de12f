#pragma once
// Love story level 7, the bench and the rival: a man on a park bench; a girl sits down beside him
// and they smile; another man squeezes in between them (the question). The first man runs off,
// comes back with two boxers, the girl runs away screaming and he kicks the intruder off the
// bench: the intruder flies off and dies.
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "game/actors/HumanNormal.h"
#include "game/actors/HumanPrincess.h"
#include "game/actors/HumanPunchMan.h"
#include "game/core/AudioPlayer.h"
#include "game/core/ChapStageBase.h"

class LoveStoryChap1Stage7 : public ChapStageBase {
 public:
  enum class StepAction { Step1 = 0, Step2 = 1, Step3 = 2, Step4 = 3, Step5 = 4, Step6 = 5, Step7 = 6 };

  /// The first man, seated on the bench.
  engine::Ref<HumanNormal> humanNormalMain;
  /// The intruder; the victim.
  engine::Ref<HumanNormal> humanNormalMoveAfter;
  engine::Ref<HumanPrincess> humanGirl;
  /// The two boxers, off-stage at the start.
  engine::Ref<HumanPunchMan> humanPunchMan1;
  engine::Ref<HumanPunchMan> humanPunchMan2;
  /// Where the girl stops at the bench; its y is also the ground of the kick's landing points.
  engine::Ref<engine::Object> pointMoveInGirl;
  /// Where the intruder stops at the bench.
  engine::Ref<engine::Object> pointHumanAfterMoveInChair;
  /// Where the first man stops on his return; the boxers stop 1.5 and 2.5 behind him.
  engine::Ref<engine::Object> pointHumanMainMoveIn;
  /// The off-stage point the first man runs to.
  engine::Ref<engine::Object> pointHumanMainMoveOut;
  /// The off-stage point the girl runs to.
  engine::Ref<engine::Object> pointHumanGirlMoveOut;
  /// Kept looped step sounds, paused between walks.
  engine::Ref<AudioPlayer> soundWalk;
  engine::Ref<AudioPlayer> soundRun;
  StepAction stepAction = StepAction::Step1;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    ChapStageBase::DescribeFields(f);
    f.Add("humanNormalMain", &LoveStoryChap1Stage7::humanNormalMain, engine::Required);
    f.Add("humanNormalMoveAfter", &LoveStoryChap1Stage7::humanNormalMoveAfter, engine::Required);
    f.Add("humanGirl", &LoveStoryChap1Stage7::humanGirl, engine::Required);
    f.Add("humanPunchMan1", &LoveStoryChap1Stage7::humanPunchMan1, engine::Required);
    f.Add("humanPunchMan2", &LoveStoryChap1Stage7::humanPunchMan2, engine::Required);
    f.Add("pointMoveInGirl", &LoveStoryChap1Stage7::pointMoveInGirl, engine::Required);
    f.Add("pointHumanAfterMoveInChair", &LoveStoryChap1Stage7::pointHumanAfterMoveInChair, engine::Required);
    f.Add("pointHumanMainMoveIn", &LoveStoryChap1Stage7::pointHumanMainMoveIn, engine::Required);
    f.Add("pointHumanMainMoveOut", &LoveStoryChap1Stage7::pointHumanMainMoveOut, engine::Required);
    f.Add("pointHumanGirlMoveOut", &LoveStoryChap1Stage7::pointHumanGirlMoveOut, engine::Required);
  }

  void OnCreate() override;
  void OnStart() override;
  void SetDataStart() override;

 private:
  engine::Routine RunStep();
  void GirlSitsDown();
  void IntruderSitsDown();
  void Boxers();
  void Kick();
  /// The kick's event: the intruder flies off the bench and dies.
  void OnKick();
};
