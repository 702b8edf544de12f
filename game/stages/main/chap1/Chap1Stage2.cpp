#include "game/stages/main/chap1/Chap1Stage2.h"

#include "game/core/AudioManager.h"
#include "game/core/DataGame.h"
#include "game/core/LevelManager.h"

STORYBET_REGISTER_COMPONENT(Chap1Stage2, "Chap1Stage2")

void Chap1Stage2::OnCreate() {
  SwordDuelStage::OnCreate();
  stepAction = StepAction::Step1;
}

void Chap1Stage2::OnStart() {
  SwordDuelStage::OnStart();
  TakeCast(humanSword, humanNormal);
  StartRoutine(RunStep());
}

void Chap1Stage2::SetDataStart() {
  SwordDuelStage::SetDataStart();
  if (levelManager) levelManager->SetTextQuest(TypeTextQuest::WhoWon);
}

engine::Routine Chap1Stage2::RunStep() {
  isRunningStep = true;
  switch (stepAction) {
    case StepAction::Step1:  // both run in, smirking, and stop facing each other: the question
      RunIn(*humanSword, X(targetHumanSwordMoveInScreen) + 3, *humanNormal, X(targetHumanNormalMoveInScreen) - 3);
      break;
    case StepAction::Step2:  // empty: after Play the run to the middle starts at once
      isRunningStep = false;
      break;
    case StepAction::Step3:  // to the middle
      RunToMiddle(*humanSword, X(targetHumanSwordMoveInCenterScreen), 1.5f, *humanNormal,
                  X(targetHumanNormalMoveInCenterScreen), 1.5f);
      break;
    case StepAction::Step4: {  // the slash lands first; ShowEnd's callback lets the chain park
      StopLoops();
      engine::TrackEntry slash = humanSword->SetActionCharacter("Slash", true);
      engine::TrackEntry win = humanSword->AddActionCharacter("Win", true, 0);
      win.OnStart(*this, [](engine::TrackEntry) {
        Effect(DataGame::laughSound);
      });
      humanNormal->SetActionCharacter("Kick", true);
      slash.OnEvent(*this, [this](engine::TrackEntry, const engine::AnimationEvent&) {
        Effect(DataGame::slashSound);
        humanSword->TurnOnEmoji(CharacterEmoji::Smirk, 0);
        // The bubbles closed on the way to the middle: the death routine without its bubble step.
        DeathRoutine(*humanNormal, DataGame::deadBoySound, 1.3f, BubbleOff::None);
        ShowEnd();
      });
      break;
    }
    default:
      break;  // past the last step: parked
  }
  co_await WaitForNextStep();
  stepAction = NextStep(stepAction);
  StartRoutine(RunStep());
}
