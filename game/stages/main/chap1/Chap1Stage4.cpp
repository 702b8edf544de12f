#include "game/stages/main/chap1/Chap1Stage4.h"

#include "engine/tween/Tweens.h"
#include "game/core/AudioManager.h"
#include "game/core/DataGame.h"
#include "game/core/LevelManager.h"

STORYBET_REGISTER_COMPONENT(Chap1Stage4, "Chap1Stage4")

void Chap1Stage4::OnCreate() {
  SwordDuelStage::OnCreate();
  stepAction = StepAction::Step1;
}

void Chap1Stage4::OnStart() {
  SwordDuelStage::OnStart();
  if (humanSword) humanSword->SetChapStage(this);
  if (giant) giant->SetChapStage(this);
  StartRoutine(RunStep());
}

void Chap1Stage4::SetDataStart() {
  SwordDuelStage::SetDataStart();
  if (levelManager) levelManager->SetTextQuest(TypeTextQuest::WhoWon);
}

engine::Routine Chap1Stage4::RunStep() {
  isRunningStep = true;
  switch (stepAction) {
    case StepAction::Step1:  // both run in and face each other: the question
      RunIn(*humanSword, X(targetHumanSwordMoveInScreen) + 3, *giant, X(targetMonterMoveInScreen) - 3);
      break;
    case StepAction::Step2:  // empty: after Play the run to the middle starts at once
      isRunningStep = false;
      break;
    case StepAction::Step3:  // to the middle; the swordsman is the slower one
      RunToMiddle(*humanSword, X(targetHumanSwordMoveInCenterScreen), 1.4f, *giant, X(targetMonterMoveInCenterScreen), 1.3f);
      break;
    case StepAction::Step4: {  // the slash is in vain; the giant's blow kills; ShowEnd lets the chain park
      StopLoops();
      humanSword->SetActionCharacter("Slash", true);
      engine::TrackEntry blow = giant->SetActionCharacter("Attack", true);
      giant->AddActionCharacter("Win", true, 0).OnStart(*this, [](engine::TrackEntry) { Effect(DataGame::laughSound); });
      blow.OnEvent(*this, [this](engine::TrackEntry, const engine::AnimationEvent&) {
        Effect(DataGame::kickSound);
        Effect(DataGame::deadBoySound);
        humanSword->ExploreBlood(1.3f);
        giant->TurnOnEmoji(CharacterEmoji::Smirk, 0);
        // He falls on the tweening service's next update.
        GetSequence().AppendCallback([this] {
          humanSword->SetActionCharacter("Fall", false);
          humanSword->AddActionCharacter("Dead", true, 0);
          humanSword->HandleDestroy();
          ShowEnd();
        });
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
