#pragma once
// Main story, chapter 3 stage 5: rocks and wolves. A swordsman smirks at a snarling wolf; when it
// charges he cuts a rope and the rock crushes it. He runs on and stops between a wolf in front and
// one that runs in behind him, turning back and forth (the question, "Who won ?"). After Play he
// cuts a second rope on the wolf in front, but the wolf behind him leaps on him: the wolves win.
#include <functional>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "engine/render/ParticleSystem.h"
#include "engine/routine/Routine.h"
#include "game/actors/HumanSword.h"
#include "game/actors/RockAttack.h"
#include "game/actors/WolfScript.h"
#include "game/core/AudioPlayer.h"
#include "game/stages/main/chap3/Chap3StageBase.h"

class Chap3Stage5 : public Chap3StageBase {
 public:
  /// Step3 is the question step; Step4 the only step after Play.
  enum class StepAction { Step1 = 0, Step2, Step3, Step4 };

  engine::Ref<HumanSword> normalSword;
  /// Crushed in Step2.
  engine::Ref<WolfScript> wolf1;
  /// Comes from behind and kills the swordsman.
  engine::Ref<WolfScript> wolf2;
  /// The wolf in front, crushed after Play.
  engine::Ref<WolfScript> wolf3;
  /// The ropes that hold rock1 and rock3; a cut rope is switched off.
  engine::Ref<engine::Object> objectCutRope1;
  engine::Ref<engine::Object> objectCutRope3;
  engine::Ref<RockAttack> rock1;
  engine::Ref<RockAttack> rock3;
  /// Where the swordsman runs to in Step3; the camera pans to the same x.
  engine::Ref<engine::Object> pointHumanMove;
  engine::Ref<engine::Object> pointSpawnWolf2;
  engine::Ref<engine::Object> pointMoveWolf2;
  /// Played when the swordsman is killed.
  engine::Ref<engine::ParticleSystem> effectWolfAttackHumanSword;
  /// The kept snarl sound.
  engine::Ref<AudioPlayer> soundWolfAttack;
  StepAction stepAction = StepAction::Step1;
  /// The running turn-about, or none.
  engine::RoutineHandle flipCorotine;
  /// Set when the turn-about starts; nothing clears it.
  bool isFlip = false;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    ChapStageBase::DescribeFields(f);
    f.Add("normalSword", &Chap3Stage5::normalSword, engine::Required);
    f.Add("wolf1", &Chap3Stage5::wolf1, engine::Required);
    f.Add("wolf2", &Chap3Stage5::wolf2, engine::Required);
    f.Add("wolf3", &Chap3Stage5::wolf3, engine::Required);
    f.Add("objectCutRope1", &Chap3Stage5::objectCutRope1, engine::Required);
    f.Add("objectCutRope3", &Chap3Stage5::objectCutRope3, engine::Required);
    f.Add("rock1", &Chap3Stage5::rock1, engine::Required);
    f.Add("rock3", &Chap3Stage5::rock3, engine::Required);
    f.Add("pointHumanMove", &Chap3Stage5::pointHumanMove, engine::Required);
    f.Add("pointSpawnWolf2", &Chap3Stage5::pointSpawnWolf2, engine::Required);
    f.Add("pointMoveWolf2", &Chap3Stage5::pointMoveWolf2, engine::Required);
    f.Add("effectWolfAttackHumanSword", &Chap3Stage5::effectWolfAttackHumanSword, engine::Required);
  }

  void OnCreate() override;
  void OnStart() override;
  void SetDataStart() override;

  /// The turn-about: every 3 s of game time `character` faces the other way, until the routine is
  /// stopped.
  engine::Routine FlipCorotine(engine::Ref<engine::Object> character);

 private:
  engine::Routine RunStep();

  void TheRope();
  void TheFirstRock();
  void TheTwoWolves();
  void TheWolvesWin();

  /// The swordsman slashes: at the blow `rope` goes and `rock` drops; the armed rock runs `onHit`
  /// at its first tagged contact.
  void CutRope(engine::Object& rope, RockAttack& rock, std::function<void()> onHit);
  /// The wolf dies under the rock; its charge stops where it is and the rock is disarmed.
  void Crush(WolfScript& wolf, RockAttack& rock);
  /// The charge's tween id: the wolf's instance id, then "Run".
  static std::string ChargeId(const WolfScript& wolf);
  /// The wolf runs at `x` over `seconds`, in a sequence tagged with its charge id.
  void Charge(WolfScript& wolf, float x, float seconds);
};
