#pragma once
// The opening shared by the chapter's pit stages ("Who won ?"): beyond a pit the princess waits,
// guarded by a monster and watched by an archer. Three ordinary men try to reach her: the first
// jumps into the trap, the second jumps the pit and drops into it, the third lays a plank across
// and the monster kicks him dead. Then fighters run in for the question, and a big man and the
// monster kill each other. Each stage tells what follows.
#include <initializer_list>
#include <utility>
#include <vector>

#include "engine/anim/AnimationState.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/tween/Ease.h"
#include "game/actors/HumanBow.h"
#include "game/actors/HumanNormal.h"
#include "game/actors/HumanPrincess.h"
#include "game/actors/HumanSword.h"
#include "game/actors/MonterScript.h"
#include "game/core/ChapStageBase.h"

class PitStage : public ChapStageBase {
 public:
  engine::Ref<HumanNormal> humanNormal1;
  engine::Ref<HumanNormal> humanNormal2;
  engine::Ref<HumanNormal> humanNormal3;
  engine::Ref<HumanSword> humanSword;
  /// The plank the third man carries (his child until he lays it over the pit).
  engine::Ref<engine::Object> lineOjHumanNormal3;
  engine::Ref<HumanPrincess> humanPrincess;
  /// The archer who smiles at the first man.
  engine::Ref<HumanBow> humanBow;
  engine::Ref<MonterScript> monter;
  /// The near and the far edge of the pit.
  engine::Ref<engine::Object> targetMoveBeforePit;
  engine::Ref<engine::Object> targetMoveAfterPit;
  /// The trap in the pit (x and y).
  engine::Ref<engine::Object> targetMoveTrap;
  /// Where the fighters stop before the question.
  engine::Ref<engine::Object> targetMoveToInScene;
  /// Where the big man and the monster meet.
  engine::Ref<engine::Object> targetMoveToCenterBigHumanAndMonter;
  /// Never read.
  engine::Ease easeTest = engine::Ease::Linear;

 protected:
  // ---- the opening, steps 1 to 4
  /// Step1: the first man, in love, walks to the pit's edge (ends at 7 s).
  void FirstManWalksToPit();
  /// Step2: he jumps into the trap (ends when his fall completes).
  void FirstManJumpsIntoTrap();
  /// Step3: the second man runs, jumps the pit, lands and drops into the trap (ends when his fall
  /// completes).
  void SecondManJumpsThePit();
  /// Step4: the third man lays his plank over the pit and balance-walks across in `walkSeconds`;
  /// at the far edge he kicks (once, or looped) and the monster kicks him dead (ends at the blow).
  void ThirdManLaysThePlank(float walkSeconds, bool kickLooped);

  /// The question step of the pit stages: the runners (one looped run sound) run in x to their
  /// marks, joined over 2 s; then all idle and the question opens.
  void RunInAndAsk(std::initializer_list<std::pair<CharacterBase*, float>> runners);
  /// The big man and the monster run at each other (to the meeting point's x + `bigOffset` and to
  /// it, joined over 1 s) and kill each other, each "Attack" looped or once before "Fall" and
  /// "Dead"; the step ends 1 s after the big man's blow.
  void BigManAndMonsterKillEachOther(CharacterBase& bigMan, float bigOffset, bool attackLooped);

  /// The pit jump's start: "Jump_Start" once, then "Jump_Up" looped, with its two sounds.
  void JumpStart(CharacterBase& jumper);
};
