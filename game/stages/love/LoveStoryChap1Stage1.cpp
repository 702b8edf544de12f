#include "game/stages/love/LoveStoryChap1Stage1.h"

#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "game/core/LevelManager.h"

STORYBET_REGISTER_COMPONENT(LoveStoryChap1Stage1, "LoveStoryChap1Stage1")

void LoveStoryChap1Stage1::OnCreate() {
  PitSuitorsStage::OnCreate();
  stepAction = StepAction::Step1;
}

void LoveStoryChap1Stage1::OnStart() {
  PitSuitorsStage::OnStart();
  SetChapStageOnCast();
  StartRoutine(RunStep());
}

void LoveStoryChap1Stage1::SetDataStart() {
  PitSuitorsStage::SetDataStart();
  if (levelManager) levelManager->SetTextQuest(TypeTextQuest::WhoDieFirst);
}

engine::Routine LoveStoryChap1Stage1::RunStep() {
  // Raised before the step is chosen, because Step11 lowers it again inside the switch; raised
  // afterwards, it would undo that.
  isRunningStep = true;
  // Leaving here also ends the chain, since no further routine is started.
  if (!HasCast()) co_return;  // a broken scene: nothing to tell
  switch (stepAction) {
    case StepAction::Step10: RichManBeckons(); break;
    case StepAction::Step11: isRunningStep = false; break;  // empty: after Play straight on
    case StepAction::Step12: GirlFallsAndHeDrivesOff(); break;
    // The enum counts from 0, so Step1 is passed as 0 and Step9 as 8.
    default: SharedStep(static_cast<int>(stepAction)); break;  // Step1 to Step9; past Step12 parked
  }
  co_await WaitForNextStep();
  // Advanced before the new routine starts, as that routine picks its step from it.
  stepAction = NextStep(stepAction);
  StartRoutine(RunStep());
}

// Step10: the rich man drives up, gets out, walks to the edge and beckons with money; the girl is in
// love. The question at 3.5 s.
void LoveStoryChap1Stage1::RichManBeckons() {
  CarDrivesIn([this] {
    HumanNormal& man = *humanNormalCar;
    man.object()->SetParent(object());
    man.SortId("Gameplay", 5);
    ResumeOrStart(soundWalk, DataGame::walkSound);
    GetSequence().Append(engine::Tweens::MoveY(Target(man), pointJump->transform().position().y, 0));
    WalkToX(man, pointJump->transform().position().x, 1,
            [this] {
              Pause(soundWalk);
              humanNormalCar->TurnOnEmoji(CharacterEmoji::Money, 0);
              humanNormalGirl->TurnOnEmoji(CharacterEmoji::Love, 0.5f);
              Effect(DataGame::talkSound);
            },
            WalkStyle{.idle = "Hand_Up", .silent = true});
  });
  After(3.5f, [this] { QuestionStep(); });
}

// Step12: the girl balance-walks towards him over the pit, wobbles and falls in; he smirks, walks
// back to his car and drives off (ShowEnd at 5.6 s).
void LoveStoryChap1Stage1::GirlFallsAndHeDrivesOff() {
  HumanPrincess& girl = *humanNormalGirl;
  const engine::Ref<engine::Object> girlTarget = Target(girl);
  const float pitY = pointPit->transform().position().y;
  const float carX = carAnim->transform().position().x;
  engine::TrackEntry balance = girl.SetActionCharacter("BalanceWalk", true);
  GetSequence()
      .Append(engine::Tweens::MoveX(girlTarget, girl.transform().position().x - 2.5f, 1))
      .AppendCallback([this, balance]() mutable {
        balance.SetTimeScale(0.1f);
        humanNormalGirl->TurnOnEmoji(CharacterEmoji::Fearfull, 0);
      })
      .Append(engine::Tweens::PunchRotation(girlTarget, engine::Vec3{0, 0, 2}, 0.8f, 10, 1))
      .AppendCallback([this] {
        humanNormalGirl->TurnOffEmoji(true);
        humanNormalGirl->SetActionCharacter("Idle", true);
      })
      .Append(engine::Tweens::MoveY(girlTarget, pitY, 0.3f))
      .AppendCallback([this] {
        DeathRoutine(*humanNormalGirl, DataGame::deadGirl2Sound, 1.3f, BubbleOff::None);
      })
      .AppendInterval(1)
      .AppendCallback([this, carX] {
        HumanNormal& man = *humanNormalCar;
        man.TurnOnEmoji(CharacterEmoji::Smirk, 0);
        man.object()->transform().SetLocalScale({-1, 1, 1});
        ResumeOrStart(soundWalk, DataGame::walkSound);
        WalkToX(man, carX, 1, [this] { GetInTheCarAndDriveOff(); }, WalkStyle{.silent = true});
      });
}

// At 4.1 s of Step12: he sits back in the car, which turns round and drives off.
void LoveStoryChap1Stage1::GetInTheCarAndDriveOff() {
  Pause(soundWalk);
  HumanNormal& man = *humanNormalCar;
  man.SetActionCharacter("Ride_Car", true);
  if (sitBoneCar) {
    // The position and scale below are relative to the seat bone, so the parent has to change
    // first.
    man.object()->SetParent(sitBoneCar.get());
    man.object()->transform().SetLocalPosition({0, -1.85f, 0});
    man.object()->transform().SetLocalScale({2, 2, 2});
  }
  man.SortId("Gameplay", 3);
  carAnim->transform().SetLocalScale({-0.5f, 0.5f, 1});
  CarAnimation(rideCar, true);
  ResumeOrStart(soundCarMove, DataGame::carRunSound);
  // Without an exit marker the car "drives" to the x it already has, so the 1.5 s still pass and
  // ShowEnd is still reached.
  const float outX = pointCarMoveOut ? pointCarMoveOut->transform().position().x : carAnim->transform().position().x;
  GetSequence()
      .Append(engine::Tweens::MoveX(engine::Ref<engine::Object>(carAnim->object()), outX, 1.5f))
      .AppendCallback([this] {
        CarAnimation(idleCar, false);
        // The walk loop was only paused until now; the loops are stopped here so that none is left
        // waiting after the story.
        Stop(soundCarMove);
        Stop(soundRun);
        Stop(soundWalk);
        ShowEnd();
      });
}
