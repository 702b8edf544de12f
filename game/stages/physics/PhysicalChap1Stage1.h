#pragma once
// Physics level 1, the runaway car: a physics car is held still beside three men; after Play it
// is handed to the simulation and every man it strikes dies. The first death ends the level, so
// the winning pick is the man the car strikes first.
//
// The scene decides the answer: the car drives right along the floor. The man beside it stands
// behind its tail and the man on the wall shelf stands above its roof, so neither is in its way;
// the man at the far end of the floor is the one it runs into (flagged correct).
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "game/actors/CarPhysicScript.h"
#include "game/actors/HumanNormal.h"
#include "game/stages/physics/PhysicsPuzzleStage.h"

class PhysicalChap1Stage1 : public PhysicsPuzzleStage {
 public:
  enum class StepAction { Step1 = 0, Step2 = 1 };
  StepAction stepAction = StepAction::Step1;

  engine::Ref<HumanNormal> normalCar;
  engine::Ref<HumanNormal> normalTop;
  engine::Ref<HumanNormal> normalDown;
  engine::Ref<CarPhysicScript> car;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    ChapStageBase::DescribeFields(f);
    f.Add("normalCar", &PhysicalChap1Stage1::normalCar, engine::Required);
    f.Add("normalTop", &PhysicalChap1Stage1::normalTop, engine::Required);
    f.Add("normalDown", &PhysicalChap1Stage1::normalDown, engine::Required);
    f.Add("car", &PhysicalChap1Stage1::car, engine::Required);
  }

  void OnCreate() override;
  void OnStart() override;

  /// The car's report of a man it struck: he dies, and the first death decides the level.
  void OnCarCollision(engine::Object* struck);

 private:
  engine::Routine RunStep();
};
