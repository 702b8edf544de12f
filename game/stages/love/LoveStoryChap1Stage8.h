#pragma once
// Love story level 8, the peeping man and the boyfriend's gun: a girl stands smiling; a man creeps
// up, sticks his tongue out and jumps up to a spot where he can watch her; she starts back and
// screams (the question). She runs off and comes back with her boyfriend, who shoots the peeping
// man.
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "game/actors/HumanNormal.h"
#include "game/actors/HumanPrincess.h"
#include "game/core/AudioPlayer.h"
#include "game/stages/love/LoveShotStage.h"

class LoveStoryChap1Stage8 : public LoveShotStage {
 public:
  enum class StepAction { Step1 = 0, Step2 = 1, Step3 = 2, Step4 = 3 };

  /// The peeping man; a disabled box collider and a non-dynamic rigid body until he is shot.
  engine::Ref<HumanNormal> humanNormalLeft;
  /// The boyfriend with the gun, off-stage at the start.
  engine::Ref<HumanNormal> humanNormalRight;
  engine::Ref<HumanPrincess> humanGirl;
  /// Where the peeping man walks to.
  engine::Ref<engine::Object> pointMoveHumanLeftIn;
  /// Where he jumps to, his watching spot.
  engine::Ref<engine::Object> pointMoveHumanLeftSeen;
  /// The off-stage point the girl runs to.
  engine::Ref<engine::Object> pointMoveHumanGirlOut;
  /// Where the boyfriend stops to shoot; the girl stops 1.5 beyond it.
  engine::Ref<engine::Object> pointMoveHumanRightIn;
  /// Where the girl starts back to when she screams.
  engine::Ref<engine::Object> pointMoveHumanGirlScream;
  /// The bullet, inactive until fired.
  engine::Ref<engine::Object> bullet;
  /// Kept looped step sounds.
  engine::Ref<AudioPlayer> soundWalk;
  engine::Ref<AudioPlayer> soundRun;
  StepAction stepAction = StepAction::Step1;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    ChapStageBase::DescribeFields(f);
    f.Add("humanNormalLeft", &LoveStoryChap1Stage8::humanNormalLeft, engine::Required);
    f.Add("humanNormalRight", &LoveStoryChap1Stage8::humanNormalRight, engine::Required);
    f.Add("humanGirl", &LoveStoryChap1Stage8::humanGirl, engine::Required);
    f.Add("pointMoveHumanLeftIn", &LoveStoryChap1Stage8::pointMoveHumanLeftIn, engine::Required);
    f.Add("pointMoveHumanLeftSeen", &LoveStoryChap1Stage8::pointMoveHumanLeftSeen, engine::Required);
    f.Add("pointMoveHumanGirlOut", &LoveStoryChap1Stage8::pointMoveHumanGirlOut, engine::Required);
    f.Add("pointMoveHumanRightIn", &LoveStoryChap1Stage8::pointMoveHumanRightIn, engine::Required);
    f.Add("pointMoveHumanGirlScream", &LoveStoryChap1Stage8::pointMoveHumanGirlScream, engine::Required);
    f.Add("bullet", &LoveStoryChap1Stage8::bullet, engine::Required);
  }

  void OnCreate() override;
  void OnStart() override;
  void SetDataStart() override;

 private:
  engine::Routine RunStep();
  void Peep();
  void Shot();
  /// The "Fire" event: the peeping man falls under physics and the bullet kills him.
  void OnFire();
};
