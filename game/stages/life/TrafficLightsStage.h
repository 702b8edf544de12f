#pragma once
// What the life-story levels at the traffic lights share: a motorbike rider and a car driver
// arrive at the lights as they turn red, the motorbike first and the car behind it. The vehicles
// are skeletons whose track 0 loops the animations named by idleBike, rideBike, idleCar and rideCar;
// their riders are children of the vehicles' objects and travel with them.
#include <string>
#include <vector>

#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/ParticleSystem.h"
#include "game/actors/CarManager.h"
#include "game/actors/HumanNormal.h"
#include "game/actors/TrafficLights.h"
#include "game/core/AudioPlayer.h"
#include "game/core/ChapStageBase.h"

class TrafficLightsStage : public ChapStageBase {
 public:
  /// The rider, on the motorbike.
  engine::Ref<HumanNormal> humanNormalBike;
  /// The driver, in the car.
  engine::Ref<HumanNormal> humanNormalCar;
  /// The motorbike's and the car's stops at the lights (x).
  engine::Ref<engine::Object> pointMoveBike;
  engine::Ref<engine::Object> pointMoveCar;
  engine::Ref<engine::SkeletonAnimation> bikeAnim;
  /// The car; its object carries the CarManager of its lights.
  engine::Ref<engine::SkeletonAnimation> carAnim;
  engine::Ref<TrafficLights> trafficLights;
  /// Exhaust smoke while riding.
  engine::Ref<engine::ParticleSystem> smokeBike;
  engine::Ref<engine::ParticleSystem> smokeCar;
  /// Still at first; made dynamic when the car is hit.
  std::vector<engine::Ref<engine::Rigidbody2D>> rigisColision;
  std::string idleBike = "Bike_Idle";
  std::string rideBike = "Ride_Bike";
  std::string idleCar = "Car_Idle";
  std::string rideCar = "Ride_Car";
  /// The motor sounds of the car and the motorbike.
  engine::Ref<AudioPlayer> soundCarMove;
  engine::Ref<AudioPlayer> soundMotorMove;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    ChapStageBase::DescribeFields(f);
    f.Add("humanNormalBike", &TrafficLightsStage::humanNormalBike, engine::Required);
    f.Add("humanNormalCar", &TrafficLightsStage::humanNormalCar, engine::Required);
    f.Add("pointMoveBike", &TrafficLightsStage::pointMoveBike, engine::Required);
    f.Add("pointMoveCar", &TrafficLightsStage::pointMoveCar, engine::Required);
    f.Add("bikeAnim", &TrafficLightsStage::bikeAnim, engine::Required);
    f.Add("carAnim", &TrafficLightsStage::carAnim, engine::Required);
    f.Add("trafficLights", &TrafficLightsStage::trafficLights, engine::Required);
    f.Add("smokeBike", &TrafficLightsStage::smokeBike, engine::Required);
    f.Add("smokeCar", &TrafficLightsStage::smokeCar, engine::Required);
    f.Add("rigisColision", &TrafficLightsStage::rigisColision, engine::Required);
    f.Add("idleBike", &TrafficLightsStage::idleBike);
    f.Add("rideBike", &TrafficLightsStage::rideBike);
    f.Add("idleCar", &TrafficLightsStage::idleCar);
    f.Add("rideCar", &TrafficLightsStage::rideCar);
  }

 protected:
  /// How a level's arrival at the lights is timed.
  struct Arrival {
    /// Seconds of the motorbike's ride to its stop, and of its "Moto stop" effect's delay.
    float bikeSeconds;
    float motoStopDelay;
    /// When the lights turn yellow and red.
    float yellowAt;
    float redAt;
    /// The motor sounds are paused at the stops (to go on later), else stopped.
    bool pauseMotors;
  };
  /// The car sets off 2 s in and reaches its stop 3 s later.
  static constexpr float kCarStartsAt = 2;
  static constexpr float kCarSeconds = 3;

  /// Both men take to their vehicles, the lights turn green, yellow and red, the motorbike rides to
  /// its stop and, from kCarStartsAt, the car to its stop behind it.
  void ArriveAtLights(const Arrival& arrival);
  /// The vehicle's track 0 loops `animation`.
  static void SetVehicle(const engine::Ref<engine::SkeletonAnimation>& vehicle, const std::string& animation);
  /// The car sets off: its smoke, its ride animation, its motor sound (kept in soundCarMove) and its
  /// "Car Stop" effect `stopDelay` s later.
  void CarSetsOff(float stopDelay);
  /// The car stops: smoke off, idle, its motor sound paused or stopped.
  void CarStops(bool pauseMotor);
  /// The motorbike sets off: its ride animation, its motor sound (kept in soundMotorMove), its
  /// smoke.
  void BikeSetsOff();
  void BikeStops(bool pauseMotor);
  /// The car's lights flash with a beep.
  void FlashCar();
};
