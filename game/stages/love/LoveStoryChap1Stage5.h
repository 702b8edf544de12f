#pragma once
// Love story level 5, the biker, the car and the boat: a young man rides his motorbike with his
// girlfriend behind him, the camera following. A man in a car pulls up and winks; she gets into his
// car and is driven to the waterfront. There a man on a boat winks at her; she walks onto the boat
// and kisses him while the man in the car is alarmed (the question, "Who Die First ?"). After Play
// the boat sails off, and the man in the car, angry, drives after it off the quay and dies.
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "engine/render/ParticleSystem.h"
#include "game/actors/HumanNormal.h"
#include "game/core/AudioPlayer.h"
#include "game/stages/love/BikeCarStage.h"

class LoveStoryChap1Stage5 : public BikeCarStage {
 public:
  /// Step5 is the question step; Step2 is empty.
  enum class StepAction { Step1 = 0, Step2, Step3, Step4, Step5, Step6 };

  /// The man on the boat.
  engine::Ref<HumanNormal> normalHumanShip;
  /// The boat, moved as a whole, and its part the girl is parented to when she boards.
  engine::Ref<engine::Object> ship;
  engine::Ref<engine::Object> animShip;
  /// Camera x while following the car to the waterfront.
  engine::Ref<engine::Object> pointMoveCamera;
  /// Where the girl walks to before boarding, the boat's gangway, and her place on the boat (its
  /// local position is hers once she is on board).
  engine::Ref<engine::Object> pointMoveBeforeShip;
  engine::Ref<engine::Object> pointMoveOnShip;
  engine::Ref<engine::Object> pointSetGirlOnShip;
  /// The x the boat sails to.
  engine::Ref<engine::Object> pointMoveShip;
  /// The x the bike rides to at the start, and the camera's x at the end of that ride.
  engine::Ref<engine::Object> pointMoveBikeIn;
  engine::Ref<engine::Object> pointMoveCamera1;
  /// The car's exhaust, running from the start.
  engine::Ref<engine::ParticleSystem> smokeCar;
  /// The kept walk sound, made by Step3.
  engine::Ref<AudioPlayer> soundWalk;
  StepAction stepAction = StepAction::Step1;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    BikeCarStage::DescribeFields(f);
    f.Add("normalHumanShip", &LoveStoryChap1Stage5::normalHumanShip, engine::Required);
    f.Add("ship", &LoveStoryChap1Stage5::ship, engine::Required);
    f.Add("animShip", &LoveStoryChap1Stage5::animShip, engine::Required);
    f.Add("pointMoveCamera", &LoveStoryChap1Stage5::pointMoveCamera, engine::Required);
    f.Add("pointMoveBeforeShip", &LoveStoryChap1Stage5::pointMoveBeforeShip, engine::Required);
    f.Add("pointMoveOnShip", &LoveStoryChap1Stage5::pointMoveOnShip, engine::Required);
    f.Add("pointSetGirlOnShip", &LoveStoryChap1Stage5::pointSetGirlOnShip, engine::Required);
    f.Add("pointMoveShip", &LoveStoryChap1Stage5::pointMoveShip, engine::Required);
    f.Add("pointMoveBikeIn", &LoveStoryChap1Stage5::pointMoveBikeIn, engine::Required);
    f.Add("pointMoveCamera1", &LoveStoryChap1Stage5::pointMoveCamera1, engine::Required);
    f.Add("smokeCar", &LoveStoryChap1Stage5::smokeCar, engine::Required);
  }

  void OnCreate() override;
  void OnStart() override;
  void SetDataStart() override;

 private:
  engine::Routine RunStep();

  void RideAndTheCar();
  void GirlGetsIntoTheCar();
  void ToTheWaterfront();
  void GirlBoardsTheBoat();
  void TheChase();

  engine::Ref<engine::Object> Camera() const;
};
