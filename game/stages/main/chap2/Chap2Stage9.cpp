#include "game/stages/main/chap2/Chap2Stage9.h"

#include "engine/tween/Tweens.h"
#include "game/core/LevelManager.h"

STORYBET_REGISTER_COMPONENT(Chap2Stage9, "Chap2Stage9")

using engine::Tweens::MoveX;

void Chap2Stage9::OnCreate() {
  ChapStageBase::OnCreate();
  stepAction = StepAction::Step1;
}

void Chap2Stage9::OnStart() {
  ChapStageBase::OnStart();
  TakeCast(kingSpear, giant);
  StartRoutine(RunStep());
}

void Chap2Stage9::SetDataStart() {
  ChapStageBase::SetDataStart();
  if (levelManager) levelManager->SetTextQuest(TypeTextQuest::WhoWon);
}

engine::Routine Chap2Stage9::RunStep() {
  isRunningStep = true;
  switch (stepAction) {
    case StepAction::Step1: Practice(); break;
    case StepAction::Step2: TheGiantIsWounded(); break;
    case StepAction::Step3: TheGiantStrikes(); break;
    default: break;  // past the last step: parked
  }
  co_await WaitForNextStep();
  stepAction = NextStep(stepAction);
  StartRoutine(RunStep());
}

// Step1: two spears at the targets (ends when the second lands).
void Chap2Stage9::Practice() {
  ThrowSpear(*kingSpear, targetShot1.get(), [] { Effect(DataGame::spearShotedSound); });
  After(3, [this] {
    ThrowSpear(*kingSpear, targetShot2.get(), [this] {
      Effect(DataGame::spearShotedSound);
      isRunningStep = false;
      kingSpear->SetTextVoice("...", 2, 0, kBubbleWidth, kBubbleHeight);
    });
  });
}

// Step2: the giant walks in and the third spear wounds him; the question at 3.2 s, whether or not
// the spear has landed.
void Chap2Stage9::TheGiantIsWounded() {
  WalkToX(*giant, At(pointMoveGiant).x, 3.2f, [this] { QuestionStep(); });
  After(2, [this] {
    ThrowSpear(*kingSpear, targetShot3.get(), [this] {
      Effect(DataGame::spearShotedSound);
      giant->ExploreBlood(1.3f);
      giant->TurnOnEmoji(CharacterEmoji::Angry, 0);
      kingSpear->TurnOnEmoji(CharacterEmoji::QuintingTongue, 0.5f);
      Effect(DataGame::deadBoySound);
    });
  });
}

// Step3, after Play: the giant runs at the king and strikes him dead; the end follows the blow.
void Chap2Stage9::TheGiantStrikes() {
  WalkToX(
      *giant, kingSpear->transform().position().x + 1.3f, 1,
      [this] {
        OnceThenIdle(*giant, "Attack", [this] {
          DeathRoutine(*kingSpear, DataGame::deadBoySound, 1.3f, BubbleOff::None);
          ShowEnd();
        });
      },
      Run());
}
