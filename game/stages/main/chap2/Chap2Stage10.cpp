#include "game/stages/main/chap2/Chap2Stage10.h"

#include "game/core/LevelManager.h"

STORYBET_REGISTER_COMPONENT(Chap2Stage10, "Chap2Stage10")

void Chap2Stage10::OnCreate() {
  ChapStageBase::OnCreate();
  stepAction = StepAction::Step1;
}

void Chap2Stage10::OnStart() {
  ChapStageBase::OnStart();
  TakeCast(kingSpear, giant, archerPersianLeft, archerPersianRight, persianSlaveLeft, persianSlaveRight, persianKing);
  StartRoutine(RunStep());
}

void Chap2Stage10::SetDataStart() {
  ChapStageBase::SetDataStart();
  if (levelManager) levelManager->SetTextQuest(TypeTextQuest::WhoWon);
}

engine::Routine Chap2Stage10::RunStep() {
  isRunningStep = true;
  switch (stepAction) {
    case StepAction::Step1: TheOrder(); break;
    case StepAction::Step2: isRunningStep = false; break;  // empty
    case StepAction::Step3: Kneel(); break;
    case StepAction::Step4: TheSpear(); break;
    default: break;  // past the last step: parked
  }
  co_await WaitForNextStep();
  stepAction = NextStep(stepAction);
  StartRoutine(RunStep());
}

// Step1: the Persian king orders the Spartan to bow down (1.5 s).
void Chap2Stage10::TheOrder() {
  PlayLooped({kingSpear.get(), giant.get(), archerPersianLeft.get(), archerPersianRight.get()}, "Idle");
  PlayLooped({persianSlaveLeft.get(), persianSlaveRight.get()}, "Idle2");
  persianKing->SetActionCharacter("Sit Down Command", true);
  Talk();
  persianKing->TurnOnEmoji(CharacterEmoji::Smirk, 0);
  After(1.5f, [this] {
    persianKing->TurnOnEmoji(CharacterEmoji::Prostrate, 0);
    kingSpear->TurnOnEmoji(CharacterEmoji::Angry, 0);
    isRunningStep = false;
  });
}

// Step3: the Spartan kneels; the Persian king sticks his tongue out; the question at 1 s.
void Chap2Stage10::Kneel() {
  kingSpear->SetActionCharacter("Kneel_Start", false);
  kingSpear->AddActionCharacter("Kneel", true, 0);
  After(0.5f, [this] { persianKing->TurnOnEmoji(CharacterEmoji::QuintingTongue, 0); });
  After(1, [this] { QuestionStep(); });
}

// Step4, after Play: the kneeling Spartan's spear kills the Persian king; the end follows.
void Chap2Stage10::TheSpear() {
  GetSequence().AppendCallback([this] {
    ThrowSpear(*kingSpear, targetShotKing.get(), [this] {
      Effect(DataGame::spearShotedSound);
      persianKing->SetActionCharacter("Dead", false);
      persianKing->ExploreBlood(1.3f);
      persianKing->HandleDestroy();
      Effect(DataGame::deadBoySound);
      ShowEnd();
    });
  });
}
