#pragma once
// Love story level 6, the phone chat and the shot: a young man chats with a girl on his phone
// while she, seated elsewhere, grows cold; he thinks, types again and smirks (the question). Then
// the phone shrinks away, he runs to his shooting point with a gun and the bullet kills the girl.
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "engine/ui/Canvas.h"
#include "game/actors/HumanNormal.h"
#include "game/actors/HumanPrincess.h"
#include "game/core/AudioPlayer.h"
#include "game/stages/love/ChatingPopup.h"
#include "game/stages/love/LoveShotStage.h"

class LoveStoryChap1Stage6 : public LoveShotStage {
 public:
  enum class StepAction { Step1 = 0, Step2 = 1, Step3 = 2 };

  /// The young man with the phone, later the shooter.
  engine::Ref<HumanNormal> humanBoy;
  /// The girl; the victim.
  engine::Ref<HumanPrincess> humanGirl;
  engine::Ref<ChatingPopup> chatingPopup;
  /// The chat's canvas; it sees touches through the stage's camera.
  engine::Ref<engine::Canvas> canvasMess;
  /// Where the young man runs to shoot.
  engine::Ref<engine::Object> pointMoveShot;
  /// The bullet, inactive until fired.
  engine::Ref<engine::Object> bullet;
  /// The looped typing sound, kept to pause and resume it.
  engine::Ref<AudioPlayer> soundTyping;
  StepAction stepAction = StepAction::Step1;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    ChapStageBase::DescribeFields(f);
    f.Add("humanBoy", &LoveStoryChap1Stage6::humanBoy, engine::Required);
    f.Add("humanGirl", &LoveStoryChap1Stage6::humanGirl, engine::Required);
    f.Add("chatingPopup", &LoveStoryChap1Stage6::chatingPopup, engine::Required);
    f.Add("canvasMess", &LoveStoryChap1Stage6::canvasMess, engine::Required);
    f.Add("pointMoveShot", &LoveStoryChap1Stage6::pointMoveShot, engine::Required);
    f.Add("bullet", &LoveStoryChap1Stage6::bullet, engine::Required);
  }

  void OnCreate() override;
  void OnStart() override;
  void SetDataStart() override;

 private:
  engine::Routine RunStep();
  /// Step2: the chat, message after message, up to the question.
  void Chat();
  /// Step3: the phone goes, the run with the gun and the shot.
  void Shot();
};
