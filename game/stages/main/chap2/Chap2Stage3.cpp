/*
 * Runs the chase, the question and the wolf's two leaps as steps that RunStep takes in turn, each
 * in a new routine. The chase is one tween sequence. Both leaps go through WolfRunsThenLeaps and
 * WolfLeaps, which take what comes next as a callback, so the action passes from run to jump to
 * landing. A step lasts until isRunningStep is cleared or its EndStep() callback runs; the last
 * one closes with ShowEnd instead.
 */
#include "game/stages/main/chap2/Chap2Stage3.h"

#include "engine/tween/Tweens.h"
#include "game/core/LevelManager.h"

STORYBET_REGISTER_COMPONENT(Chap2Stage3, "Chap2Stage3")

void Chap2Stage3::OnCreate() {
  ChapStageBase::OnCreate();
  stepAction = StepAction::Step1;
}

void Chap2Stage3::OnStart() {
  ChapStageBase::OnStart();
  TakeCast(humanSwordSparta1, humanSwordSparta2, wolf);
  StartRoutine(RunStep());
}

void Chap2Stage3::SetDataStart() {
  ChapStageBase::SetDataStart();
  if (levelManager) levelManager->SetTextQuest(TypeTextQuest::WhoDieFirst);
}

engine::Routine Chap2Stage3::RunStep() {
  isRunningStep = true;
  switch (stepAction) {
    case StepAction::Step1: ChaseAndClimb(); break;
    // An empty step must still clear the flag set above, or the routine would wait here and the
    // question would never come.
    case StepAction::Step2:
    case StepAction::Step3: isRunningStep = false; break;  // empty
    case StepAction::Step4: QuestionStep(); break;         // asks at once
    case StepAction::Step5: LeapAtTheLeftTree(); break;
    case StepAction::Step6: LeapAtTheRightTree(); break;
    default: break;  // past the last step: parked
  }
  co_await WaitForNextStep();
  stepAction = NextStep(stepAction);
  StartRoutine(RunStep());
}

// Step1: the chase through the wood, then up the trees (ends at 6 s).
void Chap2Stage3::ChaseAndClimb() {
  wolf->SetActionCharacter("Run", true).SetTimeScale(1.2f);
  for (HumanSwordSparta* s : {humanSwordSparta1.get(), humanSwordSparta2.get()}) {
    s->SetActionCharacter("Run", true);
    s->TurnOnEmoji(CharacterEmoji::Fearfull, 0);
  }
  Effect(DataGame::screamMaleSound, {.volume = 1});
  Effect(DataGame::screamMaleSound, {.volume = 1, .delay = 3});
  engine::Ref<AudioPlayer> wolfRun = Loop(DataGame::wolfRunSound);
  engine::Ref<AudioPlayer> swordRun = Loop(DataGame::runSound);
  engine::Ref<AudioPlayer> wolfAttack = Loop(DataGame::wolfAttackSound);
  const float woodX = At(treeBG).x;
  const float perchRightY = At(pointTreeRight).y;
  const float perchLeftY = At(pointTreeLeft).y;
  // The runners stay in place while the wood slides 15 units left in 5 s, 3 units a second. The
  // climb adds the sixth second.
  GetSequence()
      .Append(engine::Tweens::MoveX(treeBG, woodX - 15, 5))
      .InsertCallback(2, [wolfAttack] { StopSound(wolfAttack); })
      .AppendCallback([this, wolfRun, swordRun, wolfAttack] {
        StopSound(wolfRun);
        StopSound(swordRun);
        if (wolfAttack) wolfAttack->Replay();
        // Started at 5 s, this stops the attack sound at 7 s, one second after the step has ended.
        After(2, [wolfAttack] { StopSound(wolfAttack); });
        wolf->TurnOnEmoji(CharacterEmoji::Angry, 0);
        wolf->SetActionCharacter("Attack1", true);
        for (HumanSwordSparta* s : {humanSwordSparta1.get(), humanSwordSparta2.get()}) {
          s->TurnOffEmoji(true);
          s->SetActionCharacter("Climb", true);
        }
        Face(*humanSwordSparta1, Side::Left);
        // The feet of the trees are read only now: if these points move with the wood, their x is
        // right only after the scroll. The heights could be read earlier because the scroll leaves
        // y alone.
        humanSwordSparta1->object()->transform().SetPosition(At(pointTreeClimbRight));
        humanSwordSparta2->object()->transform().SetPosition(At(pointTreeClimbLeft));
      })
      .Append(engine::Tweens::MoveY(Target(*humanSwordSparta1), perchRightY, 1))
      .Join(engine::Tweens::MoveY(Target(*humanSwordSparta2), perchLeftY, 1))
      .AppendCallback([this] {
        for (HumanSwordSparta* s : {humanSwordSparta1.get(), humanSwordSparta2.get()}) {
          s->TurnOnEmoji(CharacterEmoji::QuintingTongue, 0);
          s->SetActionCharacter("Idle", true);
        }
        // The climb changed only y, so the perch points supply the final x and z here.
        humanSwordSparta1->object()->transform().SetPosition(At(pointTreeRight));
        humanSwordSparta2->object()->transform().SetPosition(At(pointTreeLeft));
        isRunningStep = false;
      });
}

void Chap2Stage3::WolfRunsThenLeaps(float x, float duration, std::function<void()> leap) {
  wolf->SetActionCharacter("Run", true);
  engine::Ref<AudioPlayer> run = Loop(DataGame::wolfRunSound, {.volume = 0.25f});
  GetSequence().Append(engine::Tweens::MoveX(Target(*wolf), x, duration)).AppendCallback([run, leap] {
    StopSound(run);
    leap();
  });
}

void Chap2Stage3::WolfLeaps(engine::Vec3 to, std::function<void()> landed) {
  Effect(DataGame::wolfJumpSound);
  engine::TrackEntry jump = wolf->SetActionCharacter("Jump", false);
  // Holds the pose for the last 0.3 s of the 0.5 s flight. Keep this delay shorter than the
  // flight, otherwise the release below would come first and the pose would stay frozen.
  After(0.2f, [jump]() mutable { jump.SetTimeScale(0); });
  GetSequence()
      .Append(engine::Tweens::Jump(Target(*wolf), to, 0.2f, 1, 0.5f).SetEase(engine::Ease::Linear))
      .AppendCallback([jump, landed]() mutable {
        jump.SetTimeScale(1);
        landed();
      });
}

// Step5, after Play: the leap at the left tree falls short (ends at 2 s).
void Chap2Stage3::LeapAtTheLeftTree() {
  // The swordsman has stood on pointTreeLeft since Step1. With that perch at x -4, y 2, the wolf
  // runs to x -5.5 and jumps to (-5, -1). Run 0.7, jump 0.5, drop 0.3 and pause 0.5 make the 2 s.
  const float runX = At(*humanSwordSparta2).x - 1.5f;
  const engine::Vec3 perch = At(pointTreeLeft);
  const float groundY = At(pointTreeClimbLeft).y;
  WolfRunsThenLeaps(runX, 0.7f, [this, perch, groundY] {
    WolfLeaps({perch.x - 1, perch.y - 3, 0}, [this, groundY] {
      GetSequence().Append(engine::Tweens::MoveY(Target(*wolf), groundY, 0.3f)).AppendInterval(0.5f).AppendCallback(EndStep());
    });
  });
}

// Step6: the leap at the right tree bites the first swordsman and drags him down.
void Chap2Stage3::LeapAtTheRightTree() {
  const float runX = At(*humanSwordSparta1).x + 1.5f;
  const engine::Vec3 perch = At(pointTreeRight);
  const float groundY = At(pointTreeClimbLeft).y;
  WolfRunsThenLeaps(runX, 1.2f, [this, perch, groundY] {
    // The run ends 1.5 to the right of the swordsman, so the wolf has to turn back before it
    // leaps. This jump ends 1.5 below the perch, half the gap of the first one.
    Face(*wolf, Side::Left);
    WolfLeaps({perch.x + 1, perch.y - 1.5f, 0}, [this, groundY] {
      if (effectWolfAttackHumanSword) effectWolfAttackHumanSword->Play();
      humanSwordSparta1->TurnOffEmoji(true);
      humanSwordSparta1->ExploreBlood(1.3f);
      Effect(DataGame::deadBoySound);
      humanSwordSparta2->TurnOnEmoji(CharacterEmoji::Fear, 0);
      // The joined tweens bring wolf and man to the ground together after 0.3 s, and only then
      // does the man's fall animation start.
      GetSequence()
          .Append(engine::Tweens::MoveY(Target(*wolf), groundY, 0.3f))
          .Join(engine::Tweens::MoveY(Target(*humanSwordSparta1), groundY, 0.3f))
          .AppendCallback([this] {
            wolf->SetActionCharacter("Attack2_Loop", true);
            Face(*humanSwordSparta1, Side::Right);
            humanSwordSparta1->SetActionCharacter("Fall", false);
            humanSwordSparta1->AddActionCharacter("Dead", true, 0);
            humanSwordSparta1->ExploreBlood(1.3f);
            Effect(DataGame::evilDropSound);
            // He stays where he fell: no death blink here.
            ShowEnd();
          });
    });
  });
}
