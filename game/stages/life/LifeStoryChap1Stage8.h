#pragma once
// Life story level 8, the car that runs the red light: a motorbike stops at the red light and a
// car pulls up behind it (the question). Then the car drives on through the red light, the camera
// following, and stops by a policeman; the driver waves him aside and flashes his lights, and the
// policeman shoots: the car is wrecked and the driver dies. The rider rides on past.
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "game/stages/life/TrafficLightsStage.h"

class LifeStoryChap1Stage8 : public TrafficLightsStage {
 public:
  enum class StepAction { Step1 = 0, Step2 = 1, Step3 = 2, Step4 = 3 };

  /// Further along the road.
  engine::Ref<HumanNormal> humanNormalPolice;
  /// Where the motorbike rides to at the end (x).
  engine::Ref<engine::Object> pointMoveBike2;
  /// The car's stop by the policeman (x), also where the camera pans to.
  engine::Ref<engine::Object> pointMoveCar2;
  /// At the policeman's gun, inactive until the shot.
  engine::Ref<engine::Object> bullet;
  /// The blast at the car, inactive until the hit.
  engine::Ref<engine::Object> explosionEffect;
  StepAction stepAction = StepAction::Step1;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    TrafficLightsStage::DescribeFields(f);
    f.Add("humanNormalPolice", &LifeStoryChap1Stage8::humanNormalPolice, engine::Required);
    f.Add("pointMoveBike2", &LifeStoryChap1Stage8::pointMoveBike2, engine::Required);
    f.Add("pointMoveCar2", &LifeStoryChap1Stage8::pointMoveCar2, engine::Required);
    f.Add("bullet", &LifeStoryChap1Stage8::bullet, engine::Required);
    f.Add("explosionEffect", &LifeStoryChap1Stage8::explosionEffect, engine::Required);
  }

  void OnCreate() override;
  void OnStart() override;
  void SetDataStart() override;

 private:
  engine::Routine RunStep();
  /// The policeman's shot and what follows it: the wreck, the driver's death, the rider passing.
  void Shoot();
  void ForEachWreckPiece(const std::function<void(engine::Rigidbody2D&)>& act);
};
