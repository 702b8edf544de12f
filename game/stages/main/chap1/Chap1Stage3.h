#pragma once
// Main story, chapter 1 stage 3: the physics drop. A swordsman and an ordinary man stand smirking
// on the scene's physics; after Play the swordsman turns heavier and the scene carries both onto
// its deadly objects. The stage moves nobody: it only reacts to the physics drivers' deaths, and
// the ordinary man's death ends the level. "Who Die First ?"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "game/actors/HumanNormal.h"
#include "game/actors/HumanSword.h"
#include "game/stages/main/chap1/PhysicsDropStage.h"

class Chap1Stage3 : public PhysicsDropStage {
 public:
  /// Step1 asks the question; Step3 has no actions: the chain waits there until the end.
  enum class StepAction { Step1 = 0, Step2 = 1, Step3 = 2 };

  /// The swordsman; his object also carries the body that Step2 makes heavier.
  engine::Ref<HumanSword> humanSword;
  engine::Ref<HumanNormal> humanNormal;
  engine::Ref<CharacterPhysicAnim> humanSwordPhysic;
  engine::Ref<CharacterPhysicAnim> humanNormalPhysic;
  StepAction stepAction = StepAction::Step1;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    ChapStageBase::DescribeFields(f);
    f.Add("humanSword", &Chap1Stage3::humanSword, engine::Required);
    f.Add("humanNormal", &Chap1Stage3::humanNormal, engine::Required);
    f.Add("humanSwordPhysic", &Chap1Stage3::humanSwordPhysic, engine::Required);
    f.Add("humanNormalPhysic", &Chap1Stage3::humanNormalPhysic, engine::Required);
  }

  /// Step1 first; the death handlers join the drivers' callbackDead.
  void OnCreate() override;
  void OnStart() override;
  void SetDataStart() override;

  /// The physics killed the swordsman: he blinks out; the level goes on.
  void HumanSwordDead();
  /// The physics killed the ordinary man: he blinks out and the end follows 1 s later.
  void HumanNormalDead();

 private:
  engine::Routine RunStep();
};
