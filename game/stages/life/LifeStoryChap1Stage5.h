#pragma once
// Life story level 5, the noisy neighbour and the bomb: a man sleeps in his house while his
// neighbour jumps about next door, turning round every 3 seconds; the sleeper wakes up furious (the
// question). Then he plants a bomb at the neighbour's house, walks home and lies down again; the
// house blows apart and the neighbour dies.
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/routine/Routine.h"
#include "game/actors/HumanNormal.h"
#include "game/core/AudioPlayer.h"
#include "game/core/ChapStageBase.h"

class LifeStoryChap1Stage5 : public ChapStageBase {
 public:
  enum class StepAction { Step1 = 0, Step2 = 1, Step3 = 2 };

  /// The sleeper; plants the bomb.
  engine::Ref<HumanNormal> normalHumanLeft;
  /// The jumping neighbour; the victim.
  engine::Ref<HumanNormal> normalHumanRight;
  /// Shown while the sleeper lies at rest.
  engine::Ref<engine::Object> rest;
  /// Inactive until the sleeper wakes.
  engine::Ref<engine::Object> bomb;
  /// The blast, inactive until the explosion.
  engine::Ref<engine::Object> explosion;
  /// The neighbour's intact house, hidden at the explosion.
  engine::Ref<engine::Object> bgHouseRight;
  /// Where the bomb is put down.
  engine::Ref<engine::Object> pointSetBomb;
  /// The sleeper's place (x and y).
  engine::Ref<engine::Object> pointLeftHumanSleep;
  /// The pieces of the neighbour's house, still until the explosion makes them dynamic.
  std::vector<engine::Ref<engine::Rigidbody2D>> rigisHouseRight;
  engine::Ref<AudioPlayer> soundWalk;
  StepAction stepAction = StepAction::Step1;
  /// The neighbour's facing-flip routine.
  engine::RoutineHandle flipCorotine;
  /// Set when the facing-flip routine starts; it loops while set.
  bool isFlip = false;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    ChapStageBase::DescribeFields(f);
    f.Add("normalHumanLeft", &LifeStoryChap1Stage5::normalHumanLeft, engine::Required);
    f.Add("normalHumanRight", &LifeStoryChap1Stage5::normalHumanRight, engine::Required);
    f.Add("rest", &LifeStoryChap1Stage5::rest, engine::Required);
    f.Add("bomb", &LifeStoryChap1Stage5::bomb, engine::Required);
    f.Add("explosion", &LifeStoryChap1Stage5::explosion, engine::Required);
    f.Add("bgHouseRight", &LifeStoryChap1Stage5::bgHouseRight, engine::Required);
    f.Add("pointSetBomb", &LifeStoryChap1Stage5::pointSetBomb, engine::Required);
    f.Add("pointLeftHumanSleep", &LifeStoryChap1Stage5::pointLeftHumanSleep, engine::Required);
    f.Add("rigisHouseRight", &LifeStoryChap1Stage5::rigisHouseRight, engine::Required);
    f.Add("isFlip", &LifeStoryChap1Stage5::isFlip);
  }

  void OnCreate() override;
  void OnStart() override;
  void SetDataStart() override;

 private:
  engine::Routine RunStep();
  /// Turns `character` round every 3 s while isFlip is set.
  engine::Routine FlipCorotine(engine::Ref<engine::Object> character);
  /// The bomb goes off: the house blows apart and the neighbour dies.
  void Explode();
};
