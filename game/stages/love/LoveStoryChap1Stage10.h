#pragma once
// Love story level 10, the queue at the toilet: a man sits on the toilet; another limps up, knocks,
// orders him out and squats to hold on; the first comes to the door, squats beside him and sticks
// his tongue out (the question). Then the waiting man swells to a giant, sits over the toilet and a
// huge dropping smashes the place: the teaser dies.
#include "engine/anim/Animator.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "engine/render/ParticleSystem.h"
#include "game/actors/HumanNormal.h"
#include "game/core/AudioPlayer.h"
#include "game/stages/love/ToiletStage.h"

class LoveStoryChap1Stage10 : public ToiletStage {
 public:
  enum class StepAction { Step1 = 0, Step2 = 1, Step3 = 2, Step4 = 3 };

  /// The man who comes in need; later the giant.
  engine::Ref<HumanNormal> humanNormalLeft;
  /// The man on the toilet; the victim.
  engine::Ref<HumanNormal> humanNormalRight;
  /// The dropping, small and out of sight until it falls.
  engine::Ref<engine::Object> shit;
  /// Where the man in need stops at the door; its y is the ground there.
  engine::Ref<engine::Object> pointMoveHumanLeftIn;
  /// The x the man from the toilet walks to.
  engine::Ref<engine::Object> pointMoveHumanRightToDoor;
  /// Where the giant sits.
  engine::Ref<engine::Object> pointMakeShit;
  /// The y the dropping falls to.
  engine::Ref<engine::Object> pointShitDrop;
  /// The toilet's animator, with its state "Drop".
  engine::Ref<engine::Animator> wcAnim;
  /// The smoke of the smash.
  engine::Ref<engine::ParticleSystem> smokeEffect;
  /// The kept limping sound.
  engine::Ref<AudioPlayer> soundWalkHurt;
  StepAction stepAction = StepAction::Step1;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    ChapStageBase::DescribeFields(f);
    f.Add("humanNormalLeft", &LoveStoryChap1Stage10::humanNormalLeft, engine::Required);
    f.Add("humanNormalRight", &LoveStoryChap1Stage10::humanNormalRight, engine::Required);
    f.Add("shit", &LoveStoryChap1Stage10::shit, engine::Required);
    f.Add("pointMoveHumanLeftIn", &LoveStoryChap1Stage10::pointMoveHumanLeftIn, engine::Required);
    f.Add("pointMoveHumanRightToDoor", &LoveStoryChap1Stage10::pointMoveHumanRightToDoor, engine::Required);
    f.Add("pointMakeShit", &LoveStoryChap1Stage10::pointMakeShit, engine::Required);
    f.Add("pointShitDrop", &LoveStoryChap1Stage10::pointShitDrop, engine::Required);
    f.Add("wcAnim", &LoveStoryChap1Stage10::wcAnim, engine::Required);
    f.Add("smokeEffect", &LoveStoryChap1Stage10::smokeEffect, engine::Required);
  }

  void OnCreate() override;
  void OnStart() override;
  void SetDataStart() override;

 private:
  engine::Routine RunStep();
  void KnockAndSquat();
  void Giant();
  void Death();
};
