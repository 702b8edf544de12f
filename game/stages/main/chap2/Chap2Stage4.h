#pragma once
// Main story, chapter 2 stage 4: the giant and the gun. Spartans attack a giant one after another:
// a plain Spartan and a swordsman are struck dead, an archer and a spearman are crushed under his
// leap. The camera turns to a gun Spartan; he and the giant smirk at each other (the question,
// "Who won ?"). After Play the gunman fires, the giant leaps aside, and the second shot kills him.
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "game/actors/HumanBow.h"
#include "game/actors/HumanGiant.h"
#include "game/actors/HumanGun.h"
#include "game/actors/HumanNormalSparta.h"
#include "game/actors/HumanSpearSparta.h"
#include "game/actors/HumanSwordSparta.h"
#include "game/stages/main/chap2/SpartaStageBase.h"

class Chap2Stage4 : public SpartaStageBase {
 public:
  /// Step2 is empty; Step4 is the question step; Step5 runs after Play.
  enum class StepAction { Step1 = 0, Step2, Step3, Step4, Step5 };

  engine::Ref<HumanNormalSparta> humanNormalSparta;
  engine::Ref<HumanSwordSparta> humanSwordSparta;
  engine::Ref<HumanSpearSparta> humanSpearSparta;
  engine::Ref<HumanBow> humanArcherSparta;
  /// The winner.
  engine::Ref<HumanGun> humanGunSparta;
  engine::Ref<HumanGiant> humanGiant;
  /// The first shot's target, where the giant stands before his leap.
  engine::Ref<engine::Object> position1;
  /// Where the giant lands (x), and the killing shot's target.
  engine::Ref<engine::Object> position3;
  StepAction stepAction = StepAction::Step1;

  /// The camera's x that frames the gunman and the giant.
  static constexpr float kCameraGunX = -7.3f;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    ChapStageBase::DescribeFields(f);
    f.Add("humanNormalSparta", &Chap2Stage4::humanNormalSparta, engine::Required);
    f.Add("humanSwordSparta", &Chap2Stage4::humanSwordSparta, engine::Required);
    f.Add("humanSpearSparta", &Chap2Stage4::humanSpearSparta, engine::Required);
    f.Add("humanArcherSparta", &Chap2Stage4::humanArcherSparta, engine::Required);
    f.Add("humanGunSparta", &Chap2Stage4::humanGunSparta, engine::Required);
    f.Add("humanGiant", &Chap2Stage4::humanGiant, engine::Required);
    f.Add("position1", &Chap2Stage4::position1, engine::Required);
    f.Add("position3", &Chap2Stage4::position3, engine::Required);
  }

  void OnCreate() override;
  void OnStart() override;
  void SetDataStart() override;

 private:
  engine::Routine RunStep();
  /// Step3's second run sound, and the giant's blow held in slow motion through his leap.
  engine::Ref<AudioPlayer> secondRun_;
  engine::TrackEntry heldBlow_;
  void PlainSpartanIsStruck();
  void SwordsmanArcherAndSpearman();
  void GunmanAndGiantSmirk();
  void GunmanShoots();
  /// The giant's leap aside from the first shot (times from the shot).
  void GiantLeapsAside();
};
