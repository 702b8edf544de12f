/*
 * Runs a scripted fight whose steps queue tweens, timers and animation callbacks and then return.
 * RunStep starts a step, waits, moves stepAction on and starts itself again. The rock traps join
 * three helpers: Charge sends a wolf off in a tagged sequence, CutRope arms a rock and frees it at
 * the blow, and the rock's hit callback calls Crush, which cancels the charge by its tag.
 * soundWolfAttack and flipCorotine outlive the step that sets them, so a later step can replay or
 * stop what an earlier one started.
 */
#include "game/stages/main/chap3/Chap3Stage5.h"

#include <string>

#include "engine/physics/Rigidbody2D.h"
#include "engine/tween/Tweens.h"
#include "game/core/LevelManager.h"

STORYBET_REGISTER_COMPONENT(Chap3Stage5, "Chap3Stage5")

void Chap3Stage5::OnCreate() {
  Chap3StageBase::OnCreate();
  stepAction = StepAction::Step1;
}

void Chap3Stage5::OnStart() {
  Chap3StageBase::OnStart();
  TakeCast(normalSword, wolf1, wolf2, wolf3);
  StartRoutine(RunStep());
}

void Chap3Stage5::SetDataStart() {
  Chap3StageBase::SetDataStart();
  if (levelManager) levelManager->SetTextQuest(TypeTextQuest::WhoWon);
}

engine::Routine Chap3Stage5::RunStep() {
  isRunningStep = true;
  switch (stepAction) {
    case StepAction::Step1: TheRope(); break;
    case StepAction::Step2: TheFirstRock(); break;
    case StepAction::Step3: TheTwoWolves(); break;
    case StepAction::Step4: TheWolvesWin(); break;
    default: break;  // past the last step: parked
  }
  co_await WaitForNextStep();
  stepAction = NextStep(stepAction);
  StartRoutine(RunStep());
}

engine::Routine Chap3Stage5::FlipCorotine(engine::Ref<engine::Object> character) {
  isFlip = true;
  engine::Vec3 scale = character ? character->transform().localScale() : engine::Vec3{1, 1, 1};
  while (isFlip) {
    co_await engine::WaitForSeconds(3);
    if (!character) co_return;
    scale.x = -scale.x;
    character->transform().SetLocalScale(scale);
  }
}

// ---- the traps

std::string Chap3Stage5::ChargeId(const WolfScript& wolf) { return std::to_string(wolf.object()->GetInstanceID()) + "Run"; }

void Chap3Stage5::Charge(WolfScript& wolf, float x, float seconds) {
  wolf.SetActionCharacter("Run", true);
  // The id differs per wolf, for example "42Run" for instance id 42, so killing one charge leaves
  // another wolf's sequence running.
  GetSequence().Append(MoveX(wolf.object(), x, seconds)).SetId(ChargeId(wolf));
}

void Chap3Stage5::CutRope(engine::Object& rope, RockAttack& rock, std::function<void()> onHit) {
  // The rock is armed before the slash starts, so its hit callback is in place by the time it can
  // fall.
  rock.canAttack = true;
  rock.callAttack = std::move(onHit);
  Effect(DataGame::slashSound);
  // The blow arrives later, from an animation event, when the two reference parameters are out of
  // scope. The lambda therefore keeps its own references and tests them before use.
  engine::Ref<engine::Object> cut(&rope);
  engine::Ref<RockAttack> drop(&rock);
  normalSword->SetActionCharacter("Slash", false).OnEvent(*this, [cut, drop](engine::TrackEntry, const engine::AnimationEvent&) {
    if (cut) cut->SetActive(false);
    if (drop)
      if (auto* body = drop->object()->GetComponent<engine::Rigidbody2D>()) body->SetGravityScale(3);
  });
  normalSword->AddActionCharacter("Idle", true, 0);
}

void Chap3Stage5::Crush(WolfScript& wolf, RockAttack& rock) {
  DeathRoutine(wolf, DataGame::wolfDieSound);
  rock.canAttack = false;
  // Without this the charge would go on sliding the dead wolf towards its target.
  engine::Tweens::Kill(ChargeId(wolf));
}

// ---- the steps

// Step1: the swordsman walks up to the first rope and smirks at the snarling wolf (4.5 s).
void Chap3Stage5::TheRope() {
  WalkToX(*normalSword, X(objectCutRope1) - 1, 3, [this] {
    normalSword->TurnOnEmoji(CharacterEmoji::Smirk, 0);
    soundWolfAttack = Loop(DataGame::wolfAttackSound, {.volume = 0.25f});
    wolf1->SetActionCharacter("Attack1", true);
    After(1.5f, [this] {
      StopSound(soundWolfAttack);
      isRunningStep = false;
    });
  });
}

// Step2: the wolf charges, the rope is cut and the rock crushes it; the step ends a second after
// the crush, and only through it.
void Chap3Stage5::TheFirstRock() {
  if (soundWolfAttack) soundWolfAttack->Replay();
  engine::Ref<AudioPlayer> wolfRun = Loop(DataGame::wolfRunSound);
  // The target is the swordsman's x at this moment. The slash begins 0.1 s into the 2 s charge,
  // which leaves about 1.9 s for the blow and the fall before the wolf would reach him.
  Charge(*wolf1, normalSword->transform().position().x, 2);
  After(0.1f, [this, wolfRun] {
    CutRope(*objectCutRope1, *rock1, [this, wolfRun] {
      StopSound(soundWolfAttack);
      StopSound(wolfRun);
      Crush(*wolf1, *rock1);
      After(1, EndStep());
    });
  });
}

// Step3: he runs on with the camera, a wolf snarls in front and another runs in behind; he turns
// back and forth (the question, at 8 s).
void Chap3Stage5::TheTwoWolves() {
  const float x = X(pointHumanMove);
  WalkToX(
      *normalSword, x, 4,
      [this] {
        wolf3->SetActionCharacter("Attack1", true);
        soundWolfAttack = Loop(DataGame::wolfAttackSound);
      },
      Run());
  if (engine::Camera* camera = cameraGame.get()) GetSequence().Append(MoveX(camera->object(), x, 4.5f));
  // These timers count from the start of the step: the second wolf runs in at 4.5 s and arrives at
  // 6.5 s, when the swordsman turns to it, and the question follows 1.5 s later.
  After(4.5f, [this] {
    wolf2->transform().SetPosition(pointSpawnWolf2->transform().position());
    engine::Ref<AudioPlayer> wolfRun = Loop(DataGame::wolfRunSound);
    wolf2->SetActionCharacter("Run", true);
    GetSequence().Append(MoveX(wolf2->object(), X(pointMoveWolf2), 2)).AppendCallback([this, wolfRun] {
      StopSound(wolfRun);
      wolf2->SetActionCharacter("Attack1", true);
      normalSword->transform().SetLocalScale({-1, 1, 1});
    });
  });
  After(8, [this] {
    // The handle is kept so that Step4 can stop the turning. The first turn comes 3 s after this
    // point.
    flipCorotine = StartRoutine(FlipCorotine(engine::Ref<engine::Object>(normalSword->object())));
    StopSound(soundWolfAttack);
    QuestionStep();
  });
}

// Step4, after Play: the rope on the wolf in front is cut, but the wolf behind leaps on the
// swordsman. The step never ends by itself: ShowEnd at his death.
void Chap3Stage5::TheWolvesWin() {
  // Stopped before anything else, or a pending turn could overwrite the facings set below.
  StopRoutine(flipCorotine);
  soundWolfAttack = Loop(DataGame::wolfAttackSound);
  engine::Ref<AudioPlayer> wolf3Run = Loop(DataGame::wolfRunSound);
  const float swordX = normalSword->transform().position().x;
  Charge(*wolf3, swordX, 2);
  After(0.1f, [this, wolf3Run] {
    normalSword->transform().SetLocalScale({1, 1, 1});
    CutRope(*objectCutRope3, *rock3, [this, wolf3Run] {
      StopSound(wolf3Run);
      Crush(*wolf3, *rock3);
    });
  });
  engine::Ref<AudioPlayer> wolf2Run = Loop(DataGame::wolfRunSound);
  wolf2->SetActionCharacter("Run", true);
  // The second wolf arrives after 0.3 + 1 = 1.3 s, sooner than the 2 s that the other wolf's
  // charge would take. With the swordsman at x 10 it stops at 8.5.
  GetSequence()
      .AppendInterval(0.3f)
      .Append(MoveX(wolf2->object(), swordX - 1.5f, 1))
      .AppendCallback([this, wolf2Run] {
        StopSound(soundWolfAttack);
        StopSound(wolf2Run);
        Effect(DataGame::deadBoySound);
        wolf2->SetActionCharacter("Attack2_Loop", true);
        normalSword->transform().SetLocalScale({1, 1, 1});
        normalSword->SetActionCharacter("Fall", false);
        normalSword->AddActionCharacter("Dead", true, 0);
        normalSword->ExploreBlood(1.3f);
        if (effectWolfAttackHumanSword) effectWolfAttackHumanSword->Play();
        ShowEnd();
      })
      .SetId(ChargeId(*wolf2));
}
