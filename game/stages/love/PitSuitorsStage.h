#pragma once
// The steps shared by the love story's pit stages (levels 1 and 2): a girl waits beyond a pit and
// six suitors try to cross to her one after another. The first jumps straight in; the second jumps
// across, hurts himself on landing and drops in; the third backs off, runs again and jumps onto a
// lamp that falls in with him; the fourth throws a rope across and balance-walks it; the fifth lays
// a second line, so the fourth falls, and walks it himself with the sixth behind him until it gives
// way under both. Then the rich man drives up: each level tells its own ending.
#include <string>

#include "engine/anim/AnimationState.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/ParticleSystem.h"
#include "game/actors/HumanNormal.h"
#include "game/actors/HumanPrincess.h"
#include "game/core/AudioPlayer.h"
#include "game/core/ChapStageBase.h"

class PitSuitorsStage : public ChapStageBase {
 public:
  /// The girl beyond the pit.
  engine::Ref<HumanPrincess> humanNormalGirl;
  /// The six suitors, in the order they try.
  engine::Ref<HumanNormal> humanNormal1;
  engine::Ref<HumanNormal> humanNormal2;
  engine::Ref<HumanNormal> humanNormal3;
  engine::Ref<HumanNormal> humanNormal4;
  engine::Ref<HumanNormal> humanNormal5;
  engine::Ref<HumanNormal> humanNormal6;
  /// The rich man, who arrives seated in the car.
  engine::Ref<HumanNormal> humanNormalCar;
  /// The near edge of the pit: every suitor runs to its x; the rope starts here.
  engine::Ref<engine::Object> pointJump;
  /// On the far side of the pit.
  engine::Ref<engine::Object> pointAfterPit;
  /// The bottom of the pit: its y ends every fall, its x the fourth suitor's rope walk.
  engine::Ref<engine::Object> pointPit;
  /// Where the third suitor lands, on the lamp.
  engine::Ref<engine::Object> pointLight;
  /// Where the thrown rope's end lands.
  engine::Ref<engine::Object> pointRopeEnd;
  /// The x the car drives off to.
  engine::Ref<engine::Object> pointCarMoveOut;
  /// The lamp that falls into the pit.
  engine::Ref<engine::Object> lightOj;
  /// The two ends of the fourth suitor's rope, in his hand until he throws it.
  engine::Ref<engine::Object> ropeStart;
  engine::Ref<engine::Object> ropeEnd;
  /// The car (track 0 plays idleCar or rideCar).
  engine::Ref<engine::SkeletonAnimation> carAnim;
  /// The second line, laid by the fifth suitor, and its two halves (static until it gives way).
  engine::Ref<engine::Object> lineOjHuman;
  engine::Ref<engine::Rigidbody2D> lineLeft;
  engine::Ref<engine::Rigidbody2D> lineRight;
  /// The car's exhaust, played while it drives.
  engine::Ref<engine::ParticleSystem> smokeCar;
  /// The seat on the car's skeleton.
  engine::Ref<engine::Object> sitBoneCar;
  /// Kept looped players, made by the steps.
  engine::Ref<AudioPlayer> soundRun;
  engine::Ref<AudioPlayer> soundWalk;
  engine::Ref<AudioPlayer> soundCarMove;
  std::string idleCar = "Car_Idle";
  std::string rideCar = "Ride_Car";

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    ChapStageBase::DescribeFields(f);
    f.Add("humanNormalGirl", &PitSuitorsStage::humanNormalGirl, engine::Required);
    f.Add("humanNormal1", &PitSuitorsStage::humanNormal1, engine::Required);
    f.Add("humanNormal2", &PitSuitorsStage::humanNormal2, engine::Required);
    f.Add("humanNormal3", &PitSuitorsStage::humanNormal3, engine::Required);
    f.Add("humanNormal4", &PitSuitorsStage::humanNormal4, engine::Required);
    f.Add("humanNormal5", &PitSuitorsStage::humanNormal5, engine::Required);
    f.Add("humanNormal6", &PitSuitorsStage::humanNormal6, engine::Required);
    f.Add("humanNormalCar", &PitSuitorsStage::humanNormalCar, engine::Required);
    f.Add("pointJump", &PitSuitorsStage::pointJump, engine::Required);
    f.Add("pointAfterPit", &PitSuitorsStage::pointAfterPit, engine::Required);
    f.Add("pointPit", &PitSuitorsStage::pointPit, engine::Required);
    f.Add("pointLight", &PitSuitorsStage::pointLight, engine::Required);
    f.Add("pointRopeEnd", &PitSuitorsStage::pointRopeEnd, engine::Required);
    f.Add("pointCarMoveOut", &PitSuitorsStage::pointCarMoveOut, engine::Required);
    f.Add("lightOj", &PitSuitorsStage::lightOj, engine::Required);
    f.Add("ropeStart", &PitSuitorsStage::ropeStart, engine::Required);
    f.Add("ropeEnd", &PitSuitorsStage::ropeEnd, engine::Required);
    f.Add("carAnim", &PitSuitorsStage::carAnim, engine::Required);
    f.Add("lineOjHuman", &PitSuitorsStage::lineOjHuman, engine::Required);
    f.Add("lineLeft", &PitSuitorsStage::lineLeft, engine::Required);
    f.Add("lineRight", &PitSuitorsStage::lineRight, engine::Required);
    f.Add("smokeCar", &PitSuitorsStage::smokeCar, engine::Required);
    f.Add("sitBoneCar", &PitSuitorsStage::sitBoneCar, engine::Required);
    f.Add("idleCar", &PitSuitorsStage::idleCar);
    f.Add("rideCar", &PitSuitorsStage::rideCar);
  }

  /// Handler of the fourth suitor's "Pick_Up" events: "Hold" lays the rope's start at the pit's
  /// edge, "Throw" throws its end across and sends him onto the rope (and ends Step5).
  void PickUp(engine::TrackEntry trackEntry, const engine::AnimationEvent& e);

 protected:
  /// `chapStage` on the girl, the six suitors and the rich man.
  void SetChapStageOnCast();
  /// Whether the scene holds everything the shared steps use.
  bool HasCast() const;

  // ---- the shared steps
  /// Builds shared step `index` (0 = Step1 … 8 = Step9: Step6, Step8 and Step9 are empty); false
  /// for any later step, which is the stage's own.
  bool SharedStep(int index);
  void GirlWaits();
  void FirstSuitorJumpsIn();
  void SecondSuitorJumpsAcross();
  void ThirdSuitorAndTheLamp();
  void FourthSuitorThrowsTheRope();
  void FifthSuitorLaysTheLine();
  /// The car drives up to 3 left of the pit's edge in 1.5 s and stops there; then `onStop`.
  void CarDrivesIn(std::function<void()> onStop);

  // ---- shared beats
  /// The car's track 0 looped on `animation`, the exhaust on or off.
  void CarAnimation(const std::string& animation, bool smoke);
  /// The deaths of these stages: (the death sound), bubble off without its animation, "Fall" then
  /// "Dead" looped, the blink, blood at 1.3.
  void Die(CharacterBase& victim, bool withSound = true);
  /// "Jump_Start" once, "Jump_Up" queued looped, the jump and the landing knock.
  void JumpStart(CharacterBase& jumper);
  /// A suitor's jump: to `to` (his own z kept), one jump of `power`, in-sine ease.
  engine::Tween JumpTo(CharacterBase& jumper, engine::Vec3 to, float power, float duration);
  /// The kept step sound `player`: resumed when there is one, else started as a loop of `sound`.
  void ResumeOrStart(engine::Ref<AudioPlayer>& player, const char* sound);
  static void Pause(const engine::Ref<AudioPlayer>& player);
  static void Stop(const engine::Ref<AudioPlayer>& player);
  /// The id of the fourth suitor's rope walk.
  std::string RopeWalkId() const;
};
