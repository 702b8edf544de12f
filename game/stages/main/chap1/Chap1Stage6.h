#pragma once
// Main story, chapter 1 stage 6: level 3's physics drop with a giant in the ordinary man's place and
// the roles turned round. The swordsman and the giant stand smirking ("Who Die First ?"); after Play
// the giant turns heavier and the scene carries both onto its deadly objects. The swordsman's death
// ends the level.
//
// Scene tuning: level 3's seesaw over the spiked moat, both bodies of mass 1 at 3 units from the
// pivot. Made heavier, the giant tips his end down and slides onto the right spikes first (about
// 5.6 s after Play); the seesaw then throws the swordsman off the other way about 2 s later, at 60
// and at 30 fps alike.
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "game/actors/HumanGiant.h"
#include "game/actors/HumanSword.h"
#include "game/stages/main/chap1/PhysicsDropStage.h"

class Chap1Stage6 : public PhysicsDropStage {
 public:
  /// Step1 asks the question; Step3 has no actions: the chain waits there until the end.
  enum class StepAction { Step1 = 0, Step2 = 1, Step3 = 2 };

  engine::Ref<HumanSword> humanSword;
  /// The giant; its object also carries the body that Step2 makes heavier.
  engine::Ref<HumanGiant> humanGiant;
  engine::Ref<CharacterPhysicAnim> humanSwordPhysic;
  engine::Ref<CharacterPhysicAnim> humanGiantPhysic;
  StepAction stepAction = StepAction::Step1;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    ChapStageBase::DescribeFields(f);
    f.Add("humanSword", &Chap1Stage6::humanSword, engine::Required);
    f.Add("humanGiant", &Chap1Stage6::humanGiant, engine::Required);
    f.Add("humanSwordPhysic", &Chap1Stage6::humanSwordPhysic, engine::Required);
    f.Add("humanGiantPhysic", &Chap1Stage6::humanGiantPhysic, engine::Required);
  }

  /// Step1 first; the death handlers join the drivers' callbackDead.
  void OnCreate() override;
  void OnStart() override;
  void SetDataStart() override;

  /// The physics killed the swordsman: he blinks out and the end follows 1 s later.
  void HumanSwordDead();
  /// The physics killed the giant: it blinks out; the level goes on.
  void HumanNormalDead();

 private:
  engine::Routine RunStep();
};
