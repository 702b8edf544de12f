#pragma once
// Love story level 2, the suitors at the pit and the exploding car: the six suitors fail at the
// pit as in level 1; then the rich man drives up and stays in his car, the girl blows him kisses and
// he loves her back (the question, "Who Die First ?"). After Play the car drives off, hits an
// obstacle and explodes with him inside.
#include "engine/core/Registry.h"
#include "engine/render/ParticleSystem.h"
#include "game/stages/love/PitSuitorsStage.h"

class LoveStoryChap1Stage2 : public PitSuitorsStage {
 public:
  /// Step10 is the question step; Step6, Step8, Step9 and Step11 are empty.
  enum class StepAction { Step1 = 0, Step2, Step3, Step4, Step5, Step6, Step7, Step8, Step9, Step10, Step11, Step12 };

  /// The car's explosion.
  engine::Ref<engine::ParticleSystem> explosionCar;
  StepAction stepAction = StepAction::Step1;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    PitSuitorsStage::DescribeFields(f);
    // The rich man never leaves the car here: the car's way out and his seat are not needed.
    f.Add("pointCarMoveOut", &LoveStoryChap1Stage2::pointCarMoveOut);
    f.Add("sitBoneCar", &LoveStoryChap1Stage2::sitBoneCar);
    f.Add("explosionCar", &LoveStoryChap1Stage2::explosionCar, engine::Required);
  }

  void OnCreate() override;
  void OnStart() override;
  void SetDataStart() override;

  /// The car touched something tagged: it explodes with the rich man inside.
  void OnCarContact(engine::Object* touching);

 private:
  engine::Routine RunStep();

  void RichManArrives();
  void CarDrivesIntoTheObstacle();
};
