#include "game/stages/love/LoveStoryChap1Stage2.h"

#include "engine/physics/Rigidbody2D.h"
#include "game/actors/ObjectCollison.h"
#include "game/core/LevelManager.h"

STORYBET_REGISTER_COMPONENT(LoveStoryChap1Stage2, "LoveStoryChap1Stage2")

void LoveStoryChap1Stage2::OnCreate() {
  PitSuitorsStage::OnCreate();
  stepAction = StepAction::Step1;
}

void LoveStoryChap1Stage2::OnStart() {
  PitSuitorsStage::OnStart();
  SetChapStageOnCast();
  StartRoutine(RunStep());
}

void LoveStoryChap1Stage2::SetDataStart() {
  PitSuitorsStage::SetDataStart();
  if (levelManager) levelManager->SetTextQuest(TypeTextQuest::WhoDieFirst);
}

engine::Routine LoveStoryChap1Stage2::RunStep() {
  isRunningStep = true;
  if (!HasCast()) co_return;  // a broken scene: nothing to tell
  switch (stepAction) {
    case StepAction::Step10: RichManArrives(); break;
    case StepAction::Step11: isRunningStep = false; break;  // empty: after Play straight on
    case StepAction::Step12: CarDrivesIntoTheObstacle(); break;
    default: SharedStep(static_cast<int>(stepAction)); break;  // Step1 to Step9; past Step12 parked
  }
  co_await WaitForNextStep();
  stepAction = NextStep(stepAction);
  StartRoutine(RunStep());
}

// Step10: the rich man drives up and stays in his car; the girl blows him kisses and he loves her
// back. The question at 2.5 s.
void LoveStoryChap1Stage2::RichManArrives() {
  CarDrivesIn([this] {
    humanNormalGirl->SetActionCharacter("Kiss", true);
    humanNormalGirl->TurnOnEmoji(CharacterEmoji::Kiss, 0);
    humanNormalCar->TurnOnEmoji(CharacterEmoji::Love, 0.5f);
  });
  After(2.5f, [this] { QuestionStep(); });
}

// Step12: the car drives on under a push; the step stays open until the crash's ShowEnd frees it.
void LoveStoryChap1Stage2::CarDrivesIntoTheObstacle() {
  CarAnimation(rideCar, true);
  ResumeOrStart(soundCarMove, DataGame::carRunSound);
  engine::Object* car = carAnim->object();
  engine::Rigidbody2D* body = car->AddComponent<engine::Rigidbody2D>();
  body->AddForce({500, 0});
  if (auto* contact = car->GetComponent<ObjectCollison>()) {
    const engine::Ref<LoveStoryChap1Stage2> self(this);
    auto before = std::move(contact->callCollion);
    contact->callCollion = [before, self](engine::Object* touching) {
      if (before) before(touching);
      if (self) self->OnCarContact(touching);
    };
  }
}

void LoveStoryChap1Stage2::OnCarContact(engine::Object* /*touching*/) {
  if (smokeCar) smokeCar->Stop();
  Stop(soundCarMove);
  Stop(soundRun);
  Stop(soundWalk);
  if (explosionCar) explosionCar->Play();
  Effect(DataGame::carExplosiveSound);
  Effect(DataGame::deadBoySound);
  // He dies in the blast without a death routine of his own; the notice tells drivers so.
  if (humanNormalCar) humanNormalCar->NoticeDeath();
  ShowEnd();
}
