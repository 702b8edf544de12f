#pragma once
// Love story level 3, the biker, the girl and the man in the car: a young man rides his motorbike
// with his girlfriend behind him. A man in a car pulls up and winks; she gets off, walks to the car
// and sits in it, and the car drives away while the biker is sad. It comes back, the man winks and
// flashes the lights, and the biker gets angry (the question, "Who won ?"). After Play the biker
// gets off, lifts his motorbike and throws it at the car: the man and the girl die.
#include <string>

#include "engine/anim/AnimationState.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "game/actors/HumanNormal.h"
#include "game/actors/HumanPrincess.h"
#include "game/core/AudioPlayer.h"
#include "game/stages/love/BikeCarStage.h"

class LoveStoryChap1Stage3 : public BikeCarStage {
 public:
  /// Step5 is the question step.
  enum class StepAction { Step1 = 0, Step2, Step3, Step4, Step5, Step6 };

  /// The biker's hand (follows his skeleton); the bike rides on it while lifted.
  engine::Ref<engine::Object> handNormalBike;
  /// The ground strip that scrolls to the left while the bike rides.
  engine::Ref<engine::Object> ground;
  /// Parts of the biker's picture whose sorting order is raised before the lift.
  engine::Ref<engine::Renderer> partHumanBike1;
  engine::Ref<engine::Renderer> partHumanBike2;
  StepAction stepAction = StepAction::Step1;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    BikeCarStage::DescribeFields(f);
    f.Add("handNormalBike", &LoveStoryChap1Stage3::handNormalBike, engine::Required);
    f.Add("ground", &LoveStoryChap1Stage3::ground, engine::Required);
    f.Add("partHumanBike1", &LoveStoryChap1Stage3::partHumanBike1, engine::Required);
    f.Add("partHumanBike2", &LoveStoryChap1Stage3::partHumanBike2, engine::Required);
  }

  void OnCreate() override;
  void OnStart() override;
  void SetDataStart() override;

  /// Handler of the biker's "Pick_Up" events: "Hold" puts the bike in his hands, "Throw" throws it
  /// at the car and, 0.2 s later, kills the man in the car and the girl.
  void PickUpNormalHuman(engine::TrackEntry trackEntry, const engine::AnimationEvent& e);

 private:
  engine::Routine RunStep();

  void Riding();
  void CarPullsUp();
  void GirlChangesVehicles();
  void CarLeaves();
  void CarComesBack();
  void BikerLiftsHisBike();
};
