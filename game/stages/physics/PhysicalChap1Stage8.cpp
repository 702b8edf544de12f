/*
 * Plays the level as a chain of routines: RunStep starts the tweens of the current step, waits to
 * be released, advances stepAction and starts itself again. The first step marches the outer men
 * to the marks and opens the question; the second marches them further in, slides the lower
 * magnets together and calls Crush, which shows the end. Both build on the sequence from March,
 * and the walk sound travels inside the callback that stops it.
 */
#include "game/stages/physics/PhysicalChap1Stage8.h"

STORYBET_REGISTER_COMPONENT(PhysicalChap1Stage8, "PhysicalChap1Stage8")

void PhysicalChap1Stage8::OnCreate() {
  ChapStageBase::OnCreate();
  stepAction = StepAction::Step1;
}

void PhysicalChap1Stage8::OnStart() {
  ChapStageBase::OnStart();
  TakeCast(humanNormalTopLeft, humanNormalTopCenter, humanNormalTopRight, humanNormalBottomLeft, humanNormalBottomCenter, humanNormalBottomRight);
  StartRoutine(RunStep());
}

engine::Sequence PhysicalChap1Stage8::March(float leftX, float rightX, float seconds) {
  engine::Sequence sequence = GetSequence();
  bool first = true;
  // The first man present is appended and the others join him, so they set off together even if
  // one is missing: without the upper left man, the lower left one opens the sequence.
  auto move = [&](const engine::Ref<HumanNormal>& walker, float x) {
    if (!walker) return;
    walker->SetActionCharacter(HumanNormal::walkPushAnim, true);
    engine::Tween tween = engine::Tweens::MoveX(engine::Ref<engine::Object>(walker->object()), x, seconds);
    if (first) sequence.Append(tween);
    else sequence.Join(tween);
    first = false;
  };
  move(humanNormalTopLeft, leftX);
  move(humanNormalBottomLeft, leftX);
  move(humanNormalTopRight, rightX);
  move(humanNormalBottomRight, rightX);
  return sequence;
}

void PhysicalChap1Stage8::Crush() {
  Effect(DataGame::magnetCollisionSound);
  Effect(DataGame::deadBoySound, {.delay = 0.15f});
  if (humanNormalBottomCenter) {
    // Not the usual death: no fall and the bubble stays; the magnets pin him where he stands.
    humanNormalBottomCenter->SetActionCharacter("Dead", true);
    humanNormalBottomCenter->HandleDestroy();
    humanNormalBottomCenter->ExploreBlood(1.3f);
  }
  // Outside the check, so the level ends even without the man.
  ShowEnd();
}

engine::Routine PhysicalChap1Stage8::RunStep() {
  isRunningStep = true;
  // The marks are read as the step starts.
  const float left = pointMoveLeft ? pointMoveLeft->transform().position().x : 0;
  const float right = pointMoveRight ? pointMoveRight->transform().position().x : 0;
  switch (stepAction) {
    case StepAction::Step1: {
      const SharedSound walk = PlayWalkSound();
      March(left, right, 3)
          .AppendCallback([this, walk] {
            Stop(walk);
            // Pointers to the fields, not copies, so a reference is tested when the walk ends, not
            // when it starts.
            for (auto* walker : {&humanNormalTopLeft, &humanNormalBottomLeft, &humanNormalTopRight, &humanNormalBottomRight})
              if (*walker) (*walker)->SetActionCharacter(HumanNormal::idleAnim, true);
          })
          .AppendInterval(0.5f)
          .AppendCallback([this] { QuestionStep(); });
      break;
    }
    case StepAction::Step2: {
      // The level ends at the crush; this step stays open until ShowEnd frees it.
      const SharedSound walk = PlayWalkSound();
      // With the marks at -5.7 and 5.7 the men stop at -3.7 and 3.7; the lower magnets then cover
      // the rest, to -5.7 + 5.7 = 0 and 5.7 - 5.7 = 0.
      engine::Sequence sequence = March(left + 2, right - 2, 1.5f);
      sequence.AppendCallback([this, walk] {
        Stop(walk);
        // The upper walkers keep leaning on their magnets.
        for (auto* walker : {&humanNormalBottomLeft, &humanNormalBottomRight})
          if (*walker) (*walker)->SetActionCharacter(HumanNormal::idleAnim, true);
        for (auto* magnet : {&magnetBottomLeft, &magnetBottomRight}) {
          if (!*magnet) continue;
          engine::Transform& t = (*magnet)->transform();
          for (int i = 0; i < t.childCount(); ++i) t.GetChild(i)->object()->SetActive(true);
        }
      });
      if (magnetBottomLeft)
        sequence.Append(engine::Tweens::MoveX(magnetBottomLeft, left + 5.7f, 0.2f).SetEase(engine::Ease::InOutSine));
      if (magnetBottomRight) {
        engine::Tween close = engine::Tweens::MoveX(magnetBottomRight, right - 5.7f, 0.2f).SetEase(engine::Ease::InOutSine);
        // Joined, the two close at the same moment; alone, the right one needs its own place after
        // the walk.
        if (magnetBottomLeft) sequence.Join(close);
        else sequence.Append(close);
      }
      sequence.AppendCallback([this] { Crush(); });
      break;
    }
    default:
      break;  // past the last step: parked
  }
  co_await WaitForNextStep();
  stepAction = NextStep(stepAction);
  StartRoutine(RunStep());
}
