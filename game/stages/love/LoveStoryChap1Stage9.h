#pragma once
// Love story level 9, the toilet door: a man sits on the toilet, content; another limps up, knocks,
// orders him out and tears the door off and throws it away; the seated man thinks (the question).
// Then he tears the toilet out and throws it at the door-breaker, who dies.
#include "engine/anim/AnimationState.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "game/actors/HumanNormal.h"
#include "game/core/AudioPlayer.h"
#include "game/stages/love/ToiletStage.h"

class LoveStoryChap1Stage9 : public ToiletStage {
 public:
  enum class StepAction { Step1 = 0, Step2 = 1, Step3 = 2, Step4 = 3 };

  /// The door-breaker; a non-dynamic rigid body until the toilet hits him.
  engine::Ref<HumanNormal> humanNormalLeft;
  /// The man on the toilet.
  engine::Ref<HumanNormal> humanNormalRight;
  /// The toilet door: a disabled box collider and no rigid body until thrown.
  engine::Ref<engine::Object> door;
  /// The toilet bowl: no rigid body until thrown.
  engine::Ref<engine::Object> toilet;
  /// The two men's hands, on their skeletons: the door and the toilet ride there while held.
  engine::Ref<engine::Object> handHumanLeft;
  engine::Ref<engine::Object> handHumanRight;
  /// Where the door-breaker stops at the door; its y is also where the seated man stands up.
  engine::Ref<engine::Object> pointMoveHumanLeftIn;
  /// The kept limping sound.
  engine::Ref<AudioPlayer> soundWalk;
  StepAction stepAction = StepAction::Step1;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    ChapStageBase::DescribeFields(f);
    f.Add("humanNormalLeft", &LoveStoryChap1Stage9::humanNormalLeft, engine::Required);
    f.Add("humanNormalRight", &LoveStoryChap1Stage9::humanNormalRight, engine::Required);
    f.Add("door", &LoveStoryChap1Stage9::door, engine::Required);
    f.Add("toilet", &LoveStoryChap1Stage9::toilet, engine::Required);
    f.Add("handHumanLeft", &LoveStoryChap1Stage9::handHumanLeft, engine::Required);
    f.Add("handHumanRight", &LoveStoryChap1Stage9::handHumanRight, engine::Required);
    f.Add("pointMoveHumanLeftIn", &LoveStoryChap1Stage9::pointMoveHumanLeftIn, engine::Required);
  }

  void OnCreate() override;
  void OnStart() override;
  void SetDataStart() override;

  /// The door-breaker's "Pick_Up" events: "Hold", "Rotation", "Throw" (the door).
  void PickUpNormalHumanLeft(engine::TrackEntry trackEntry, const engine::AnimationEvent& e);
  /// The seated man's "Pick_Up" events: "Hold", "Throw" (the toilet).
  void PickUpNormalHumanRight(engine::TrackEntry trackEntry, const engine::AnimationEvent& e);

 private:
  engine::Routine RunStep();
  void TearTheDoorOff();
  void ThrowTheToilet();
};
