#pragma once
// The cast and beats shared by the love story's biker stages (levels 3 and 5): a young man rides
// his motorbike with his girlfriend behind him; a man in a car pulls up and winks, and she walks
// over and sits in his car. Each level tells where the car takes her and how it ends.
#include <functional>
#include <string>

#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "engine/render/ParticleSystem.h"
#include "game/actors/HumanNormal.h"
#include "game/actors/HumanPrincess.h"
#include "game/core/AudioPlayer.h"
#include "game/core/ChapStageBase.h"

class BikeCarStage : public ChapStageBase {
 public:
  /// The biker, seated on the bike at the start.
  engine::Ref<HumanNormal> normalHumanBike;
  /// The man in the car, seated in it throughout.
  engine::Ref<HumanNormal> normalHumanCar;
  /// The girl, riding behind the biker at the start.
  engine::Ref<HumanPrincess> normalHumanGirl;
  engine::Ref<engine::SkeletonAnimation> carAnim;
  engine::Ref<engine::SkeletonAnimation> bikeAnim;
  /// Where the car stops beside the bike; its y is the girl's walking height there.
  engine::Ref<engine::Object> pointMoveCarIn;
  /// The x the car drives off to.
  engine::Ref<engine::Object> pointMoveCarOut;
  /// Its local position is the girl's seat inside the car.
  engine::Ref<engine::Object> pointSitInCar;
  /// The seat parent inside the car.
  engine::Ref<engine::Object> sitInCar;
  /// The bike's exhaust, running from the start.
  engine::Ref<engine::ParticleSystem> smokeBike;
  std::string idleBike = "Bike_Idle";
  std::string rideBike = "Ride_Bike";
  std::string idleCar = "Car_Idle";
  std::string rideCar = "Ride_Car";
  /// Kept looped players, made by the steps.
  engine::Ref<AudioPlayer> soundCarMove;
  engine::Ref<AudioPlayer> soundMotorMove;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    ChapStageBase::DescribeFields(f);
    f.Add("normalHumanBike", &BikeCarStage::normalHumanBike, engine::Required);
    f.Add("normalHumanCar", &BikeCarStage::normalHumanCar, engine::Required);
    f.Add("normalHumanGirl", &BikeCarStage::normalHumanGirl, engine::Required);
    f.Add("carAnim", &BikeCarStage::carAnim, engine::Required);
    f.Add("bikeAnim", &BikeCarStage::bikeAnim, engine::Required);
    f.Add("pointMoveCarIn", &BikeCarStage::pointMoveCarIn, engine::Required);
    f.Add("pointMoveCarOut", &BikeCarStage::pointMoveCarOut, engine::Required);
    f.Add("pointSitInCar", &BikeCarStage::pointSitInCar, engine::Required);
    f.Add("sitInCar", &BikeCarStage::sitInCar, engine::Required);
    f.Add("smokeBike", &BikeCarStage::smokeBike, engine::Required);
    f.Add("idleBike", &BikeCarStage::idleBike);
    f.Add("rideBike", &BikeCarStage::rideBike);
    f.Add("idleCar", &BikeCarStage::idleCar);
    f.Add("rideCar", &BikeCarStage::rideCar);
  }

 protected:
  /// Whether the scene holds the shared cast.
  bool HasCast() const;
  /// `chapStage` on the biker, the man in the car, the girl and `more`.
  void SetChapStageOnCast(CharacterBase* more = nullptr);
  /// The couple rides: bike and riders animated, their bubbles, the motor sound (soundMotorMove).
  void StartRiding();
  /// The girl gets off and walks to the car in 3 s (the biker alarmed), then sits in it; `seated`
  /// runs as she sits, and the step ends 0.5 s later.
  void GirlWalksIntoTheCar(std::function<void()> seated);
  engine::Ref<engine::Object> Car() const { return engine::Ref<engine::Object>(carAnim->object()); }
};
