#pragma once
// Life story level 6, the flashing car and the thrown motorbike: at the lights a motorbike stops
// at red and a car pulls up behind it; the driver pokes out his tongue, flashes and beeps (the
// question). Then the rider gets off, tells him to be quiet, and throws his motorbike at the car:
// the driver dies.
#include "engine/anim/AnimationState.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "engine/render/Renderer.h"
#include "game/stages/life/TrafficLightsStage.h"

class LifeStoryChap1Stage6 : public TrafficLightsStage {
 public:
  enum class StepAction { Step1 = 0, Step2 = 1, Step3 = 2, Step4 = 3 };

  /// The rider's hand; the motorbike rides here while held.
  engine::Ref<engine::Object> handHumanBike;
  /// Separately drawn parts of the rider, brought in front of the motorbike when he gets off.
  engine::Ref<engine::Renderer> humanBikePart1;
  engine::Ref<engine::Renderer> humanBikePart2;
  StepAction stepAction = StepAction::Step1;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    TrafficLightsStage::DescribeFields(f);
    f.Add("handHumanBike", &LifeStoryChap1Stage6::handHumanBike, engine::Required);
    f.Add("humanBikePart1", &LifeStoryChap1Stage6::humanBikePart1, engine::Required);
    f.Add("humanBikePart2", &LifeStoryChap1Stage6::humanBikePart2, engine::Required);
  }

  void OnCreate() override;
  void OnStart() override;
  void SetDataStart() override;

 private:
  engine::Routine RunStep();
  void PickUpNormalHuman(engine::TrackEntry trackEntry, const engine::AnimationEvent& e);
};
