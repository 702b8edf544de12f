#pragma once
// Physics level 3, the car into the death zone: the cast of level 1 (three men and a physics car),
// but the released car's run ends in a death zone, where it explodes; the explosion ends the level.
// The stage kills nobody itself: the car's crash sounds, the explosion and what the scene shows
// make the death.
//
// The scene decides the answer: the man at the far end of the floor is a physics figure standing
// in front of the zone's spike wall. The car shoves him along the floor into the spikes (he dies
// by his own "Dead" contact) and its nose reaches the zone's trigger as he goes in. The man behind
// the car's tail and the man on the wall shelf above its roof are never in its way. He is light
// (mass 1 against the car's 3) and slides on a low friction, so the car keeps its speed and the
// outcome stands at any frame rate.
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "engine/render/ParticleSystem.h"
#include "game/actors/CarPhysicScript.h"
#include "game/actors/HumanNormal.h"
#include "game/stages/physics/PhysicsPuzzleStage.h"

class PhysicalChap1Stage3 : public PhysicsPuzzleStage {
 public:
  enum class StepAction { Step1 = 0, Step2 = 1 };
  StepAction stepAction = StepAction::Step1;

  engine::Ref<HumanNormal> normalCar;
  engine::Ref<HumanNormal> normalTop;
  engine::Ref<HumanNormal> normalDown;
  engine::Ref<CarPhysicScript> car;
  /// The blast at the death zone.
  engine::Ref<engine::ParticleSystem> effectExplosion;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    ChapStageBase::DescribeFields(f);
    f.Add("normalCar", &PhysicalChap1Stage3::normalCar, engine::Required);
    f.Add("normalTop", &PhysicalChap1Stage3::normalTop, engine::Required);
    f.Add("normalDown", &PhysicalChap1Stage3::normalDown, engine::Required);
    f.Add("car", &PhysicalChap1Stage3::car, engine::Required);
    f.Add("effectExplosion", &PhysicalChap1Stage3::effectExplosion, engine::Required);
  }

  void OnCreate() override;
  void OnStart() override;

  /// The car has entered the death zone: the blast, and the first entry decides the level.
  void OnCarDead();

 private:
  engine::Routine RunStep();
};
