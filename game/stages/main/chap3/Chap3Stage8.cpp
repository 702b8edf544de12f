#include "game/stages/main/chap3/Chap3Stage8.h"

#include "game/core/LevelManager.h"

STORYBET_REGISTER_COMPONENT(Chap3Stage8, "Chap3Stage8")

void Chap3Stage8::OnCreate() {
  DragonShieldStage::OnCreate();
  stepAction = StepAction::Step1;
}

void Chap3Stage8::OnStart() {
  TakeCast(king, dragon, humanSword, normalShieldMan);
  StartRoutine(RunStep());
}

void Chap3Stage8::SetDataStart() {
  DragonShieldStage::SetDataStart();
  if (levelManager) levelManager->SetTextQuest(TypeTextQuest::WhoWon);
}

engine::Routine Chap3Stage8::RunStep() {
  isRunningStep = true;
  switch (stepAction) {
    case StepAction::Step1: MarchAndShield(); break;
    case StepAction::Step2: isRunningStep = false; break;  // empty
    case StepAction::Step3: TheFieryFlight(); break;
    case StepAction::Step4: ShowEnd(); break;  // never ends by itself: the result check releases it
    default: break;  // past the last step: parked
  }
  co_await WaitForNextStep();
  stepAction = NextStep(stepAction);
  StartRoutine(RunStep());
}

// Step3, after Play: the dragon flies its path breathing fire from above; the step ends when it
// lands.
void Chap3Stage8::TheFieryFlight() {
  // Hooked up before take-off, so it is in place by the time the fire is lit.
  dragon->callAttack = [this](engine::Object* oj) { CallAttack(oj); };
  TakeOff([this](int point) { CallMovedDragon(point); });
}

void Chap3Stage8::CallMovedDragon(int point) {
  if (point == 1) {
    dragon->SetActionCharacter(DragonScript::flyAttackAnim, true);
    dragon->ShowFire(true, true);
    fireDragonSound = Loop(DataGame::dragonFireSound);
  } else if (point + 1 == static_cast<int>(pointsDragon.size())) {
    dragon->ShowFire(false, true);
    isRunningStep = false;
    dragon->AddActionCharacter(DragonScript::flyEndAnim, false, 0);
    dragon->AddActionCharacter(DragonScript::idleAnim, true, 0);
    Face(*dragon, Side::Left);
    StopSound(flyDragonSound);
    StopSound(fireDragonSound);
  }
}

void Chap3Stage8::CallAttack(engine::Object* oj) {
  if (!oj) return;
  struct Fleer {
    CharacterBase* man;
    const std::vector<engine::Ref<engine::Object>>& path;
    float speed;
    const char* run;
  };
  // Compared in this order: the king, the swordsman, the shield man; any other object is ignored.
  for (const Fleer& f : {Fleer{king.get(), pointsking, speedKing, "Run_Scare"},
                         Fleer{humanSword.get(), pointsHumanSword, speedHumanSword, "Run"},
                         Fleer{normalShieldMan.get(), pointsHumanShield, speedHumanShield, "Run"}}) {
    // Men are matched by the instance id of their object, and one who is not assigned is skipped.
    if (!f.man || f.man->object()->GetInstanceID() != oj->GetInstanceID()) continue;
    f.man->TurnOnEmoji(CharacterEmoji::Fearfull, 0);
    f.man->SetActionCharacter(f.run, true);
    StartMove(*f.man, f.path, f.speed);
    return;
  }
}
