#pragma once
// Life story level 1, the smoker and the thrown chair: two office workers type side by side; the
// left one lights a cigarette, the right one walks over and tells him to stop (the question), then
// walks back to his desk, picks up his chair and throws it at the smoker's chair. The smoker dies.
#include "engine/anim/AnimationState.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "game/actors/HumanNormal.h"
#include "game/actors/ObjectCollison.h"
#include "game/core/AudioPlayer.h"
#include "game/core/ChapStageBase.h"

class LifeStoryChap1Stage1 : public ChapStageBase {
 public:
  enum class StepAction { Step1 = 0, Step2 = 1, Step3 = 2, Step4 = 3 };

  /// The smoker, the victim.
  engine::Ref<HumanNormal> normalHumanLeft;
  /// The neighbour who complains and throws the chair.
  engine::Ref<HumanNormal> normalHumanRight;
  /// The right man's desk: its y is snapped to before he walks over, its x is where he walks back to.
  engine::Ref<engine::Object> pointMoveRightHuman;
  /// The right man's hand, on his skeleton; the chair rides here while held.
  engine::Ref<engine::Object> handNormalRight;
  /// The thrown chair.
  engine::Ref<engine::Object> chairRight;
  /// The smoker's chair; a touch ends the story.
  engine::Ref<ObjectCollison> chairLeft;
  engine::Ref<AudioPlayer> soundTyping;
  engine::Ref<AudioPlayer> soundWalk;
  engine::Ref<AudioPlayer> soundSmoking;
  StepAction stepAction = StepAction::Step1;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    ChapStageBase::DescribeFields(f);
    f.Add("normalHumanLeft", &LifeStoryChap1Stage1::normalHumanLeft, engine::Required);
    f.Add("normalHumanRight", &LifeStoryChap1Stage1::normalHumanRight, engine::Required);
    f.Add("pointMoveRightHuman", &LifeStoryChap1Stage1::pointMoveRightHuman, engine::Required);
    f.Add("handNormalRight", &LifeStoryChap1Stage1::handNormalRight, engine::Required);
    f.Add("chairRight", &LifeStoryChap1Stage1::chairRight, engine::Required);
    f.Add("chairLeft", &LifeStoryChap1Stage1::chairLeft, engine::Required);
  }

  void OnCreate() override;
  void OnStart() override;
  void SetDataStart() override;

  /// Something tagged touched the smoker's chair: the smoker dies and the story ends.
  void OnChairContact();

 private:
  engine::Routine RunStep();
  void PickUpNormalHuman(engine::TrackEntry trackEntry, const engine::AnimationEvent& e);
};
