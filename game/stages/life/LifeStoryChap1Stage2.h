#pragma once
// Life story level 2, two lifts and the bomb: a first pair of men calls two lifts and steps in; a
// second pair arrives and keeps reopening the doors the first pair closes. On the left the man
// inside welcomes the newcomer; on the right he keeps shutting the door and pokes out his tongue
// (the question). Then the left lift leaves with its pair, and the right newcomer throws a bomb
// into the closing right lift: the man inside dies.
#include <functional>

#include "engine/anim/AnimationState.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "engine/render/ParticleSystem.h"
#include "game/actors/ElevatorScript.h"
#include "game/actors/HumanNormal.h"
#include "game/core/AudioPlayer.h"
#include "game/core/ChapStageBase.h"

class LifeStoryChap1Stage2 : public ChapStageBase {
 public:
  enum class StepAction { Step1 = 0, Step2 = 1, Step3 = 2, Step4 = 3, Step5 = 4, Step6 = 5, Step7 = 6 };

  /// Sorting order of a figure inside a cabin: above the cabin, below the lift's doors and wall,
  /// so that closed doors hide whoever is in the lift.
  static constexpr int kInsideLiftOrder = -3;

  /// First man of the left lift; goes up with the newcomer.
  engine::Ref<HumanNormal> normalHumanLeft1;
  /// First man of the right lift; the victim.
  engine::Ref<HumanNormal> normalHumanRight1;
  /// Newcomer at the left lift.
  engine::Ref<HumanNormal> normalHumanLeft2;
  /// Newcomer at the right lift; throws the bomb.
  engine::Ref<HumanNormal> normalHumanRight2;
  /// In front of each lift's call buttons (x used).
  engine::Ref<engine::Object> pointClickUpLeft;
  engine::Ref<engine::Object> pointClickUpRight;
  /// Inside each lift (x used).
  engine::Ref<engine::Object> pointClickInElevatorLeft;
  engine::Ref<engine::Object> pointClickInElevatorRight;
  engine::Ref<ElevatorScript> elevatorLeft;
  engine::Ref<ElevatorScript> elevatorRight;
  /// Hidden until the newcomer's hand closes on it.
  engine::Ref<engine::Object> bomb;
  /// The blast in the right lift, and the smoke after it.
  engine::Ref<engine::ParticleSystem> effectExplosion;
  engine::Ref<engine::ParticleSystem> effectExplosionAfter;
  /// The step sound shared by all walkers.
  engine::Ref<AudioPlayer> soundWalk;
  StepAction stepAction = StepAction::Step1;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    ChapStageBase::DescribeFields(f);
    f.Add("normalHumanLeft1", &LifeStoryChap1Stage2::normalHumanLeft1, engine::Required);
    f.Add("normalHumanRight1", &LifeStoryChap1Stage2::normalHumanRight1, engine::Required);
    f.Add("normalHumanLeft2", &LifeStoryChap1Stage2::normalHumanLeft2, engine::Required);
    f.Add("normalHumanRight2", &LifeStoryChap1Stage2::normalHumanRight2, engine::Required);
    f.Add("pointClickUpLeft", &LifeStoryChap1Stage2::pointClickUpLeft, engine::Required);
    f.Add("pointClickUpRight", &LifeStoryChap1Stage2::pointClickUpRight, engine::Required);
    f.Add("pointClickInElevatorLeft", &LifeStoryChap1Stage2::pointClickInElevatorLeft, engine::Required);
    f.Add("pointClickInElevatorRight", &LifeStoryChap1Stage2::pointClickInElevatorRight, engine::Required);
    f.Add("elevatorLeft", &LifeStoryChap1Stage2::elevatorLeft, engine::Required);
    f.Add("elevatorRight", &LifeStoryChap1Stage2::elevatorRight, engine::Required);
    f.Add("bomb", &LifeStoryChap1Stage2::bomb, engine::Required);
    f.Add("effectExplosion", &LifeStoryChap1Stage2::effectExplosion, engine::Required);
    f.Add("effectExplosionAfter", &LifeStoryChap1Stage2::effectExplosionAfter, engine::Required);
  }

  void OnCreate() override;
  void OnStart() override;
  void SetDataStart() override;

 private:
  engine::Routine RunStep();
  /// A press: "Press_Button" once, `onPress` on each of its events, then "Idle" looped unless
  /// `queueIdle` is false.
  void Press(HumanNormal& man, std::function<void()> onPress, bool queueIdle = true);
  /// The man is in a lift now: drawn behind its doors.
  static void BehindDoors(HumanNormal* man);
  void PickUp(engine::TrackEntry trackEntry, const engine::AnimationEvent& e);
};
