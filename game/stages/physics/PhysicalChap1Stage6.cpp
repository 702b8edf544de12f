#include "game/stages/physics/PhysicalChap1Stage6.h"

STORYBET_REGISTER_COMPONENT(PhysicalChap1Stage6, "PhysicalChap1Stage6")

void PhysicalChap1Stage6::OnCreate() {
  ChapStageBase::OnCreate();
  stepAction = StepAction::Step1;
  // The figures run these once, at their first "Dead" contact; the animator shows the death.
  const engine::Ref<PhysicalChap1Stage6> self(this);
  if (normalLeftPhysic)
    normalLeftPhysic->callbackDead.push_back([self] {
      if (!self) return;
      if (self->humanNormalLeft) Perish(*self->humanNormalLeft);
      self->After(1, [stage = self.get()] { stage->ShowEnd(); });
    });
  if (normalRightPhysic)
    normalRightPhysic->callbackDead.push_back([self] {
      if (self && self->humanNormalRight) Perish(*self->humanNormalRight);
    });
}

void PhysicalChap1Stage6::OnStart() {
  ChapStageBase::OnStart();
  TakeCast(humanNormalLeft, humanNormalRight);
  StartRoutine(RunStep());
}

void PhysicalChap1Stage6::Perish(HumanNormal& man) {
  man.HandleDestroy();
  man.TurnOffEmoji(true);
  Effect(DataGame::deadBoySound);
}

engine::Routine PhysicalChap1Stage6::RunStep() {
  isRunningStep = true;
  switch (stepAction) {
    case StepAction::Step1:
      After(1, [this] { QuestionStep(); });
      break;
    case StepAction::Step2:
      // The one physics step that ends by itself: the chain then parks past it, and ShowEnd's
      // callback moves it one further.
      if (rectangleHori) rectangleHori->SetConstraints(engine::RigidbodyConstraints2D::None);
      After(0.2f, [this] {
        isRunningStep = false;
        if (humanNormalRight) humanNormalRight->TurnOnEmoji(CharacterEmoji::Fear, 0);
        if (humanNormalLeft) humanNormalLeft->TurnOnEmoji(CharacterEmoji::Fear, 0);
      });
      break;
    default:
      break;  // past the last step: parked
  }
  co_await WaitForNextStep();
  stepAction = NextStep(stepAction);
  StartRoutine(RunStep());
}
