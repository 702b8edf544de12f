/*
 * Stages an archer's four fights as a timed script of five steps. RunStep starts a step, waits for
 * isRunningStep to clear, advances stepAction and launches itself again. The shots go through
 * Shoot, which delays the arrow until the bow animation raises its event, and the arrow's own
 * callback then brings the hit, so draw, release and impact are three separate moments. Steps 3
 * and 4 end on such an impact, while step 1 ends on a fixed time. The leap begun in step 4 is
 * still running when step 5 cuts it short, and the two share it through JumpId.
 */
#include "game/stages/main/chap1/Chap1Stage7.h"

#include "engine/tween/Tweens.h"
#include "game/core/LevelManager.h"

STORYBET_REGISTER_COMPONENT(Chap1Stage7, "Chap1Stage7")

void Chap1Stage7::OnCreate() {
  ChapStageBase::OnCreate();
  stepAction = StepAction::Step1;
}

void Chap1Stage7::OnStart() {
  ChapStageBase::OnStart();
  TakeCast(humanBow, humanNormal1, humanNormal2, humanNormal3, humanNormal4, humanGiant, humanSword);
  StartRoutine(RunStep());
}

void Chap1Stage7::SetDataStart() {
  ChapStageBase::SetDataStart();
  // With no level manager the stage still plays; only the question text is left unset.
  if (levelManager) levelManager->SetTextQuest(TypeTextQuest::WhoWon);
}

engine::Routine Chap1Stage7::RunStep() {
  isRunningStep = true;
  switch (stepAction) {
    case StepAction::Step1: ArcherShootsTheRunners(); break;
    case StepAction::Step2: GiantAndSwordsmanArrive(); break;
    case StepAction::Step3: GiantFalls(); break;
    case StepAction::Step4: SwordsmanLeaps(); break;
    case StepAction::Step5: SwordsmanFalls(); break;
    default: break;  // past the last step: parked
  }
  co_await WaitForNextStep();
  // Stored before the restart, since the new routine picks its step from this field.
  stepAction = NextStep(stepAction);
  StartRoutine(RunStep());
}

// ---- the story's shared beats

void Chap1Stage7::Shoot(CharacterEmoji emoji, std::function<void()> fire) {
  Effect(DataGame::archerSound);
  engine::TrackEntry draw = humanBow->SetActionCharacter("Bow_Attack", false);
  humanBow->AddActionCharacter("Idle", true, 0);
  // The handler belongs to the attack entry kept in `draw`, not to the queued "Idle". `fire` runs
  // only at that event, after Shoot has returned, so whatever it captures must outlive this call.
  draw.OnEvent(*this, [this, emoji, fire](engine::TrackEntry, const engine::AnimationEvent&) {
    Effect(DataGame::hitSound);
    humanBow->SetEmoji(emoji, 1, 0.2f);
    fire();
  });
}

void Chap1Stage7::RunnerDies(HumanNormal& runner) { DeathRoutine(runner, DataGame::deadBoySound, 1.3f, BubbleOff::None); }

void Chap1Stage7::ShootDown(CharacterEmoji emoji, engine::Object* at, HumanNormal& runner) {
  // The pointer and the reference become Refs because they are used much later, at the bow event
  // and again when the arrow lands. If the stage or the runner is gone by then, the death is
  // skipped.
  const engine::Ref<engine::Object> target(at);
  const engine::Ref<HumanNormal> victim(&runner);
  Shoot(emoji, [this, target, victim] {
    // The arrow outlives the stage when the level is left mid-flight.
    const engine::Ref<Chap1Stage7> self(this);
    humanBow->Shot(target.get(), [self, victim] { if (self && victim) self->RunnerDies(*victim); }, true);
  });
}

// The instance id keeps the name apart from the same leap in another stage object, and it gives
// the same string in both steps that need it.
std::string Chap1Stage7::JumpId() const { return std::to_string(object()->GetInstanceID()) + "jumpHumanSword"; }

// ---- the steps

// Step1: four runners pass the archer; he shoots them down (ends at 14.5 s).
void Chap1Stage7::ArcherShootsTheRunners() {
  // The four run on the spot from the start, though the second sets off only at 5 s and the last
  // two at 9 s.
  for (HumanNormal* runner : {humanNormal1.get(), humanNormal2.get(), humanNormal3.get(), humanNormal4.get()})
    runner->SetActionCharacter("Run", true);
  humanBow->SetEmoji(CharacterEmoji::Smirk, 2.5f, 0);
  Loop(DataGame::runSound);
  const float x34 = At(targetMoveHumanNormal3And4To).x;
  // The times count from the start of the sequence: runner one moves from 0 to 4 s, runner two
  // from 5 to 8 s, and the last pair from 9 to 14.5 s (9 + 5.5). The run loop is stopped in the
  // gaps between them.
  GetSequence()
      .Append(MoveX(*humanNormal1, At(targetMoveHumanNormalTo).x, 4))
      .InsertCallback(4, [] { StopLoops(); })
      .InsertCallback(5, [] { Loop(DataGame::runSound); })
      .Insert(5, MoveX(*humanNormal2, At(targetMoveHumanNormal2To).x, 3))
      .InsertCallback(8, [] { StopLoops(); })
      .InsertCallback(9, [] { Loop(DataGame::runSound); })
      .Insert(9, MoveX(*humanNormal3, x34, 5.5f))
      .Insert(9, MoveX(*humanNormal4, x34 + 2.4f, 5.5f))
      .InsertCallback(14.5f, [this] {
        StopLoops();
        isRunningStep = false;
      });

  // A second sequence started in the same call, so its times match those above. Each draw falls
  // within a run: 3 s in the first, 6.7 s in the second, 11.7 and 13.2 s in the last. Change a
  // run's timing and its shot must move too.
  GetSequence()
      .InsertCallback(3, [this] { ShootDown(CharacterEmoji::Smirk, targetMoveHumanNormalTo.get(), *humanNormal1); })
      .InsertCallback(6.7f, [this] { ShootDown(CharacterEmoji::Smirk, targetMoveHumanNormal2To.get(), *humanNormal2); })
      .InsertCallback(11.7f,
                      [this] {
                        // The miss: the arrow stays where it lands.
                        Shoot(CharacterEmoji::Fear, [this] { humanBow->Shot(targetMoveHumanNormal3And4ToMiss.get(), {}, false); });
                      })
      .InsertCallback(13.2f, [this] {
        engine::Ref<Chap1Stage7> self(this);
        Shoot(CharacterEmoji::Laugh, [this, self] {
          // Both arrows leave on one bow event and aim at the runners themselves, who may still be
          // moving, instead of at marks as the first two shots do.
          humanBow->Shot(humanNormal3->object(), [self] { if (self) self->RunnerDies(*self->humanNormal3); }, true);
          humanBow->Shot(humanNormal4->object(),
                         [self] {
                           if (!self) return;
                           StopLoops();
                           self->RunnerDies(*self->humanNormal4);
                         },
                         true);
        });
      });
}

// Step2: the giant and the swordsman run in; the question.
void Chap1Stage7::GiantAndSwordsmanArrive() {
  Loop(DataGame::runSound);
  humanGiant->SetActionCharacter("Run", true);
  humanSword->SetActionCharacter("Run", true);
  const float x = At(targetMoveBigHumanNormalTo).x;
  GetSequence()
      .Append(MoveX(*humanGiant, x, 3))
      .Join(MoveX(*humanSword, x + 2.5f, 3))
      .AppendCallback([this] {
        StopLoops();
        humanGiant->SetActionCharacter("Idle", true);
        humanSword->SetActionCharacter("Idle", true);
        // This step doesn't clear isRunningStep itself; it hands over to QuestionStep once both
        // have stopped.
        QuestionStep();
      });
}

// Step3: the giant charges; the first arrow wounds him, the second, at the head, kills him (ends
// when that arrow arrives).
void Chap1Stage7::GiantFalls() {
  Loop(DataGame::runSound);
  humanGiant->SetActionCharacter("Run", true);
  humanSword->SetActionCharacter("Run", true);
  const float x = At(targetMoveBigHumanNormalTo).x;
  // They start where step 2 left them, at x and x + 2.5. The giant covers 5 units in 2 s and the
  // swordsman 4.5 in 2.5 s, so the run loop lasts until the slower one stops.
  GetSequence()
      .Append(MoveX(*humanGiant, x - 5, 2))
      .Join(MoveX(*humanSword, x - 2, 2.5f))
      .InsertCallback(2.5f, [] { StopLoops(); });

  engine::Ref<Chap1Stage7> self(this);
  Shoot(CharacterEmoji::Fear, [this, self] {
    // The wound: the arrow stays in him and he runs on.
    humanBow->Shot(humanGiant->object(),
                   [self] {
                     if (!self) return;
                     Effect(DataGame::deadBoySound);
                     self->humanGiant->ExploreBlood(1.3f);
                   },
                   false);
  });
  // The second draw is timed from the start of the step, not from the first hit. Only its arrow
  // clears isRunningStep, so the wound alone can't end the step.
  After(1.3f, [this, self] {
    Shoot(CharacterEmoji::Smirk, [this, self] {
      humanBow->Shot(targetHeadBigHumanNormal.get(),
                     [self] {
                       if (!self) return;
                       self->DeathRoutine(*self->humanGiant, DataGame::deadBoySound, 2.6f, BubbleOff::None);
                       self->isRunningStep = false;
                     },
                     true);
    });
  });
}

// Step4: the swordsman leaps at the archer in slow motion and is shot out of the air (ends when
// the arrow meets him).
void Chap1Stage7::SwordsmanLeaps() {
  humanSword->SetActionCharacter("Jump_Start", false);
  humanSword->AddActionCharacter("Jump_Up", true, 0);
  // The slowdown is set when the slash starts, so the jump clips before it keep their normal
  // speed. At 0.15, one second of animation takes about 6.7 s, longer than the whole 3 s leap.
  humanSword->AddActionCharacter("Slash", false, 1.5f).OnStart(*this, [](engine::TrackEntry slash) { slash.SetTimeScale(0.15f); });
  if (skeletonGhost) skeletonGhost->SetGhosting(true);
  Effect(DataGame::jump2Sound);
  Effect(DataGame::hitSound, {.delay = 0.14f});
  const engine::Vec3 archer = humanBow->transform().position();
  // He keeps his own z, so the leap changes only his x and y.
  const float z = humanSword->transform().position().z;
  GetSequence()
      .Append(engine::Tweens::Jump(Target(*humanSword), {archer.x, archer.y, z}, 2.5f, 1, 3).SetEase(engine::Ease::Linear))
      .SetId(JumpId());

  engine::Ref<Chap1Stage7> self(this);
  After(1.5f, [this, self] {
    Shoot(CharacterEmoji::Laugh, [this, self] {
      // His position is read at the bow event, not when the step begins, because he is in
      // mid-leap. The aim is 0.5 above that point.
      engine::Vec3 at = humanSword->transform().position();
      at.y += 0.5f;
      humanBow->ShotLine(at,
                         [self] {
                           if (!self) return;
                           if (self->skeletonGhost) self->skeletonGhost->SetGhosting(false);
                           self->isRunningStep = false;
                         },
                         true);
    });
  });
}

// Step5: the leap is cut short; he falls to the ground and lies dead; the end.
void Chap1Stage7::SwordsmanFalls() {
  // The leap must go first, or it would keep setting his position against the fall below. He drops
  // straight down from wherever the arrow met him.
  engine::Tweens::Kill(JumpId());
  DeathRoutine(*humanSword, DataGame::deadBoySound, 1.3f, BubbleOff::None);
  GetSequence().Append(engine::Tweens::MoveY(Target(*humanSword), At(targetMoveBigHumanNormalTo).y, 0.4f).SetEase(engine::Ease::Linear));
  // The wait equals the fall's 0.4 s, so the end comes as he reaches the ground. Change the two
  // together.
  After(0.4f, [this] { ShowEnd(); });
}
