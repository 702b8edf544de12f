#include "game/stages/main/chap3/Chap3Stage3.h"

#include "engine/tween/Tweens.h"
#include "game/core/LevelManager.h"

STORYBET_REGISTER_COMPONENT(Chap3Stage3, "Chap3Stage3")

void Chap3Stage3::OnCreate() {
  Chap3StageBase::OnCreate();
  stepAction = StepAction::Step1;
}

void Chap3Stage3::OnStart() {
  Chap3StageBase::OnStart();
  if (normalKing) normalKing->SetChapStage(this);
  if (normalHuman) normalHuman->SetChapStage(this);
  StartRoutine(RunStep());
}

void Chap3Stage3::SetDataStart() {
  Chap3StageBase::SetDataStart();
  if (levelManager) levelManager->SetTextQuest(TypeTextQuest::WhoDieFirst);
}

engine::Routine Chap3Stage3::RunStep() {
  isRunningStep = true;
  switch (stepAction) {
    case StepAction::Step1: TheLimp(); break;
    case StepAction::Step2: ToTheMeal(); break;
    case StepAction::Step3: TheMeal(); break;
    case StepAction::Step4: TheAnger(); break;
    case StepAction::Step5: TheKick(); break;
    default: break;  // past the last step: parked
  }
  co_await WaitForNextStep();
  stepAction = NextStep(stepAction);
  StartRoutine(RunStep());
}

// Step1: the king limps along, the camera riding with him; the man smiles (8 s).
void Chap3Stage3::TheLimp() {
  normalKing->TurnOnEmoji(CharacterEmoji::Uncomfortable, 0);
  normalHuman->SetActionCharacter("Idle", true);
  normalHuman->TurnOnEmoji(CharacterEmoji::SlightySmile, 0);
  if (engine::Camera* camera = cameraGame.get()) camera->object()->SetParent(normalKing->object(), true);
  WalkToX(*normalKing, X(point1), 8, EndStep(), {"Walk_Hurt", DataGame::walkHurtSound, 1, "Walk_Hurt", false});
}

// Step2: a moment's rest, then on to the meal (4 s); his walk goes on after the step sound stops.
void Chap3Stage3::ToTheMeal() {
  normalKing->SetActionCharacter("Idle", true);
  normalKing->TurnOnEmoji(CharacterEmoji::SlightySmile, 0);
  const float x = X(point2);
  After(1, [this, x] { WalkToX(*normalKing, x, 3, EndStep(), {"Walk", DataGame::walkSound, 1, "Walk", false}); });
}

// Step3: the camera stays behind; the king eats and drinks, the man fears (3 s).
void Chap3Stage3::TheMeal() {
  if (engine::Camera* camera = cameraGame.get()) camera->object()->SetParent(nullptr, true);
  Effect(DataGame::eatSound);
  Effect(DataGame::drinkSound, {.delay = 1.2f});
  normalKing->SetActionCharacter("Eat_Meat", false);
  normalKing->AddActionCharacter("Drink_Beer", true, 0);
  normalKing->TurnOnEmoji(CharacterEmoji::SlightySmile, 0);
  normalHuman->TurnOnEmoji(CharacterEmoji::Fear, 0);
  After(3, EndStep());
}

// Step4: the king eats on, the man grows angry; the question after 1.5 s.
void Chap3Stage3::TheAnger() {
  Effect(DataGame::eatSound);
  normalKing->SetActionCharacter("Eat_Meat", true);
  normalKing->TurnOnEmoji(CharacterEmoji::SlightySmile, 0);
  normalHuman->TurnOnEmoji(CharacterEmoji::Angry, 0);
  After(1.5f, [this] { QuestionStep(); });
}

// Step5, after Play: the man runs at the king and kicks him dead; ShowEnd when the knock-back
// lands. The step never ends by itself.
void Chap3Stage3::TheKick() {
  normalHuman->SetActionCharacter("Run", true);
  GetSequence()
      .Append(engine::Tweens::MoveX(engine::Ref<engine::Object>(normalHuman->object()), normalKing->transform().position().x + 1,
                                    0.5f)
                  .SetEase(engine::Ease::Linear))
      .AppendCallback([this] {
        normalHuman->SetActionCharacter("Kick", false).OnEvent(*this, [this](engine::TrackEntry, const engine::AnimationEvent&) {
          Effect(DataGame::kickSound);
          DeathRoutine(*normalKing);
          KnockBack(*normalKing, -1.6f, 4, 0.5f, -3.6f, 1, 0.5f).AppendCallback([this] { ShowEnd(); });
        });
        normalHuman->AddActionCharacter("Idle", true, 0);
      });
}
