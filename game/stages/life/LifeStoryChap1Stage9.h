#pragma once
// Life story level 9, the chatterers, the guard and the car: people sit in two rows; a girl and the
// man at the top right chat loudly; a guard flashes his torch and orders silence, they poke out
// their tongues and the man kicks the guard dead (the question). Then the man at the top left takes
// a car and drives it at them: the chatterer flees, the car runs the girl down.
#include <string>
#include <vector>

#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Canvas.h"
#include "game/actors/HumanNormal.h"
#include "game/actors/HumanPrincess.h"
#include "game/core/AudioPlayer.h"
#include "game/core/ChapStageBase.h"

class LifeStoryChap1Stage9 : public ChapStageBase {
 public:
  enum class StepAction { Step1 = 0, Step2 = 1, Step3 = 2, Step4 = 3 };

  /// The man at the top left; takes the car.
  engine::Ref<HumanNormal> humanNormalTopLeft;
  /// The chatting girl; the victim.
  engine::Ref<HumanPrincess> humanNormalGirl;
  /// The chatting man; kicks the guard, then flees.
  engine::Ref<HumanNormal> humanNormalTopRight;
  /// The bottom row, onlookers.
  engine::Ref<HumanNormal> humanNormalBottomLeft;
  engine::Ref<HumanNormal> humanNormalBottomCenter;
  engine::Ref<HumanNormal> humanNormalBottomRight;
  /// The guard with the torch; dies before the question.
  engine::Ref<HumanNormal> humanNormalGuard;
  /// Seated in the car; gone when the attacker takes his place.
  engine::Ref<HumanNormal> humanNormalCar;
  /// The car; its object carries the contact relay that ends the story.
  engine::Ref<engine::SkeletonAnimation> carAnim;
  /// The torch's beam.
  engine::Ref<engine::Object> lightGuard;
  engine::Ref<engine::ParticleSystem> smokeCar;
  /// Made dynamic when the car starts.
  std::vector<engine::Ref<engine::Rigidbody2D>> rigisColision;
  /// Where the car drives to (x), and where the chatting man flees to.
  engine::Ref<engine::Object> pointMoveCar;
  engine::Ref<engine::Object> pointMoveTopRight;
  /// The background canvas, drawn for the game camera.
  engine::Ref<engine::Canvas> canvasBG;
  std::string idleCar = "Car_Idle";
  std::string rideCar = "Ride_Car";
  engine::Ref<AudioPlayer> soundCarMove;
  engine::Ref<AudioPlayer> soundTalk;
  StepAction stepAction = StepAction::Step1;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    ChapStageBase::DescribeFields(f);
    f.Add("humanNormalTopLeft", &LifeStoryChap1Stage9::humanNormalTopLeft, engine::Required);
    f.Add("humanNormalGirl", &LifeStoryChap1Stage9::humanNormalGirl, engine::Required);
    f.Add("humanNormalTopRight", &LifeStoryChap1Stage9::humanNormalTopRight, engine::Required);
    f.Add("humanNormalBottomLeft", &LifeStoryChap1Stage9::humanNormalBottomLeft, engine::Required);
    f.Add("humanNormalBottomCenter", &LifeStoryChap1Stage9::humanNormalBottomCenter, engine::Required);
    f.Add("humanNormalBottomRight", &LifeStoryChap1Stage9::humanNormalBottomRight, engine::Required);
    f.Add("humanNormalGuard", &LifeStoryChap1Stage9::humanNormalGuard, engine::Required);
    f.Add("humanNormalCar", &LifeStoryChap1Stage9::humanNormalCar, engine::Required);
    f.Add("carAnim", &LifeStoryChap1Stage9::carAnim, engine::Required);
    f.Add("lightGuard", &LifeStoryChap1Stage9::lightGuard, engine::Required);
    f.Add("smokeCar", &LifeStoryChap1Stage9::smokeCar, engine::Required);
    f.Add("rigisColision", &LifeStoryChap1Stage9::rigisColision, engine::Required);
    f.Add("pointMoveCar", &LifeStoryChap1Stage9::pointMoveCar, engine::Required);
    f.Add("pointMoveTopRight", &LifeStoryChap1Stage9::pointMoveTopRight, engine::Required);
    f.Add("canvasBG", &LifeStoryChap1Stage9::canvasBG, engine::Required);
    f.Add("idleCar", &LifeStoryChap1Stage9::idleCar);
    f.Add("rideCar", &LifeStoryChap1Stage9::rideCar);
  }

  void OnCreate() override;
  void OnStart() override;
  void SetDataStart() override;

  /// Something tagged touched the car: the girl dies and the story ends.
  void OnCarContact();

 private:
  engine::Routine RunStep();
  /// After `delay` s the torch flashes five times in 1 s and stays off.
  engine::Routine FlashLight(float delay);
  /// The kick lands: the guard dies, knocked back, and the step ends.
  void KickLands();
  /// The bottom row shows `emoji`.
  void BottomRow(CharacterEmoji emoji);
};
