#include "game/stages/main/chap1/Chap1Stage3.h"

#include "engine/core/Object.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/core/LevelManager.h"

STORYBET_REGISTER_COMPONENT(Chap1Stage3, "Chap1Stage3")

void Chap1Stage3::OnCreate() {
  ChapStageBase::OnCreate();
  stepAction = StepAction::Step1;
  // Added to what the scene set there; the handlers go quiet once the stage is gone.
  engine::Ref<Chap1Stage3> self(this);
  if (humanSwordPhysic)
    humanSwordPhysic->callbackDead.emplace_back([self] {
      if (self) self->HumanSwordDead();
    });
  if (humanNormalPhysic)
    humanNormalPhysic->callbackDead.emplace_back([self] {
      if (self) self->HumanNormalDead();
    });
}

void Chap1Stage3::OnStart() {
  ChapStageBase::OnStart();
  if (humanSword) humanSword->SetChapStage(this);
  if (humanNormal) humanNormal->SetChapStage(this);
  StartRoutine(RunStep());
}

void Chap1Stage3::SetDataStart() {
  ChapStageBase::SetDataStart();
  if (levelManager) levelManager->SetTextQuest(TypeTextQuest::WhoDieFirst);
}

engine::Routine Chap1Stage3::RunStep() {
  isRunningStep = true;
  switch (stepAction) {
    case StepAction::Step1:  // the two smirk; the question at 1 s
      humanSword->TurnOnEmoji(CharacterEmoji::Smirk, 0);
      humanNormal->TurnOnEmoji(CharacterEmoji::Smirk, 0);
      After(1, [this] { QuestionStep(); });
      break;
    case StepAction::Step2:  // after Play: the swordsman turns heavier, both are afraid
      if (auto* body = humanSword->object()->GetComponent<engine::Rigidbody2D>())
        body->SetGravityScale(kHeavyGravityScale);
      After(0.2f, [this] {
        isRunningStep = false;
        humanSword->TurnOnEmoji(CharacterEmoji::Fear, 0);
        humanNormal->TurnOnEmoji(CharacterEmoji::Fear, 0);
      });
      break;
    case StepAction::Step3:  // the physics plays the rest
    default:
      break;  // past the last step: parked
  }
  co_await WaitForNextStep();
  stepAction = NextStep(stepAction);
  StartRoutine(RunStep());
}

void Chap1Stage3::HumanSwordDead() {
  if (!humanSword) return;
  humanSword->HandleDestroy();
  humanSword->TurnOffEmoji(true);
  if (AudioManager* audio = AudioManager::Instance()) audio->PlayEffect(DataGame::deadBoySound, 0.8f, 0);
}

void Chap1Stage3::HumanNormalDead() {
  if (!humanNormal) return;
  humanNormal->HandleDestroy();
  humanNormal->TurnOffEmoji(true);
  if (AudioManager* audio = AudioManager::Instance()) audio->PlayEffect(DataGame::deadBoySound, 0.8f, 0);
  After(1, [this] { ShowEnd(); });
}
