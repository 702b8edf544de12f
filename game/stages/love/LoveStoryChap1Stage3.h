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
#include "game/core/ChapStageBase.h"

class LoveStoryChap1Stage3 : public ChapStageBase {
 public:
  /// Step5 is the question step.
  enum class StepAction { Step1 = 0, Step2, Step3, Step4, Step5, Step6 };

  /// The biker, seated on the bike at the start.
  engine::Ref<HumanNormal> normalHumanBike;
  /// The man in the car, seated in it throughout.
  engine::Ref<HumanNormal> normalHumanCar;
  /// The girl, riding behind the biker at the start.
  engine::Ref<HumanPrincess> normalHumanGirl;
  /// The car; its object carries a 2D body (not dynamic until the throw) and a CarManager.
  engine::Ref<engine::SkeletonAnimation> carAnim;
  engine::Ref<engine::SkeletonAnimation> bikeAnim;
  /// Where the car stops beside the bike; its y is the walking height of the girl and the biker.
  engine::Ref<engine::Object> pointMoveCarIn;
  /// The x the car drives off to.
  engine::Ref<engine::Object> pointMoveCarOut;
  /// Its local position is the girl's seat inside the car.
  engine::Ref<engine::Object> pointSitInCar;
  /// The seat parent inside the car.
  engine::Ref<engine::Object> sitInCar;
  /// The biker's hand (follows his skeleton); the bike rides on it while lifted.
  engine::Ref<engine::Object> handNormalBike;
  /// The ground strip that scrolls to the left while the bike rides.
  engine::Ref<engine::Object> ground;
  /// Parts of the biker's picture whose sorting order is raised before the lift.
  engine::Ref<engine::Renderer> partHumanBike1;
  engine::Ref<engine::Renderer> partHumanBike2;
  /// The bike's exhaust, from the start until the biker gets off.
  engine::Ref<engine::ParticleSystem> smokeBike;
  std::string idleBike = "Bike_Idle";
  std::string rideBike = "Ride_Bike";
  std::string idleCar = "Car_Idle";
  std::string rideCar = "Ride_Car";
  /// Kept looped players, made by the steps.
  engine::Ref<AudioPlayer> soundCarMove;
  engine::Ref<AudioPlayer> soundMotorMove;
  StepAction stepAction = StepAction::Step1;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    ChapStageBase::DescribeFields(f);
    f.Add("normalHumanBike", &LoveStoryChap1Stage3::normalHumanBike);
    f.Add("normalHumanCar", &LoveStoryChap1Stage3::normalHumanCar);
    f.Add("normalHumanGirl", &LoveStoryChap1Stage3::normalHumanGirl);
    f.Add("carAnim", &LoveStoryChap1Stage3::carAnim);
    f.Add("bikeAnim", &LoveStoryChap1Stage3::bikeAnim);
    f.Add("pointMoveCarIn", &LoveStoryChap1Stage3::pointMoveCarIn);
    f.Add("pointMoveCarOut", &LoveStoryChap1Stage3::pointMoveCarOut);
    f.Add("pointSitInCar", &LoveStoryChap1Stage3::pointSitInCar);
    f.Add("sitInCar", &LoveStoryChap1Stage3::sitInCar);
    f.Add("handNormalBike", &LoveStoryChap1Stage3::handNormalBike);
    f.Add("ground", &LoveStoryChap1Stage3::ground);
    f.Add("partHumanBike1", &LoveStoryChap1Stage3::partHumanBike1);
    f.Add("partHumanBike2", &LoveStoryChap1Stage3::partHumanBike2);
    f.Add("smokeBike", &LoveStoryChap1Stage3::smokeBike);
    f.Add("idleBike", &LoveStoryChap1Stage3::idleBike);
    f.Add("rideBike", &LoveStoryChap1Stage3::rideBike);
    f.Add("idleCar", &LoveStoryChap1Stage3::idleCar);
    f.Add("rideCar", &LoveStoryChap1Stage3::rideCar);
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

  engine::Ref<engine::Object> Car() const;
};
