#include "game/stages/main/chap1/Chap1Stage10.h"

#include "engine/tween/Tweens.h"
#include "game/core/LevelManager.h"

STORYBET_REGISTER_COMPONENT(Chap1Stage10, "Chap1Stage10")

namespace {

/// The third man's walk over the plank and his kick at the far edge, as this story has them.
constexpr float kPlankWalkSeconds = 3;
// Handed to RunSharedStep with the walking time on each shared step.
constexpr bool kKickLooped = true;

}  // namespace

void Chap1Stage10::OnCreate() {
  PrincessPitStage::OnCreate();
  stepAction = StepAction::Step1;
}

void Chap1Stage10::OnStart() {
  PrincessPitStage::OnStart();
  TakePrincessCast();
  StartRoutine(RunStep());
}

void Chap1Stage10::SetDataStart() {
  PrincessPitStage::SetDataStart();
  if (levelManager) levelManager->SetTextQuest(TypeTextQuest::WhoWon);
}

engine::Routine Chap1Stage10::RunStep() {
  isRunningStep = true;
  switch (stepAction) {
    case StepAction::Step9: SwordsmanShowsTheRing(); break;
    case StepAction::Step10: PrincessOnTheLine(); break;
    // The shared code receives the step as a plain number counted from zero, so Step7 arrives as
    // 6. Inserting or reordering enumerators would shift what it plays.
    default: RunSharedStep(static_cast<int>(stepAction), kPlankWalkSeconds, kKickLooped); break;  // past the last step: parked
  }
  co_await WaitForNextStep();
  stepAction = NextStep(stepAction);
  StartRoutine(RunStep());
}

// Step9: the swordsman runs to the near edge of the pit and holds up a ring; the princess is
// delighted (ends at 6.5 s).
void Chap1Stage10::SwordsmanShowsTheRing() {
  humanSword->SetActionCharacter("Run", true);
  Loop(DataGame::runSound);
  GetSequence()
      .Append(engine::Tweens::MoveX(engine::Ref<engine::Object>(humanSword->object()), targetMoveBeforePit->transform().position().x, 2.5f))
      .AppendCallback([this] {
        StopLoops();
        humanSword->SetActionCharacter("Idle", true);
        Loop(DataGame::talkSound, {.delay = 0.2f});
        humanPrincess->SetActionCharacter("Idle", true);
        if (ringOj) ringOj->SetActive(true);
        humanSword->SetActionCharacter("Hand_Up", true);
        humanPrincess->TurnOnEmoji(CharacterEmoji::Smile, 0);
        humanPrincess->TurnOnEmoji(CharacterEmoji::Love, 2);
      })
      .InsertCallback(6.5f, [this] {
        StopLoops();
        isRunningStep = false;
      });
}

// Step10: she climbs down and balance-walks over the pit on the line; she wobbles, the line gives
// way and she falls into the trap; the end.
void Chap1Stage10::PrincessOnTheLine() {
  engine::Ref<engine::Object> princess(humanPrincess->object());
  humanPrincess->SetActionCharacter("Walk", true);
  Loop(DataGame::walkSound);
  const float afterX = targetMoveAfterPit->transform().position().x;
  const float afterY = targetMoveAfterPit->transform().position().y;
  const float trapY = targetMoveTrap->transform().position().y;
  GetSequence()
      .Append(engine::Tweens::MoveX(princess, humanBowMonter->transform().position().x - 1, 1))
      .AppendCallback([this] {
        StopLoops();
        Effect(DataGame::jump2Sound);
        Effect(DataGame::hitSound, {.delay = 0.14f});
        humanPrincess->SetActionCharacter("Idle", true);
      })
      .Append(engine::Tweens::MoveY(princess, afterY, 0.5f))
      .AppendCallback([this] {
        humanPrincess->AddActionCharacter("Idle", true, 0);
        animBalanceWalk = humanPrincess->SetActionCharacter("BalanceWalk", true);
      })
      .Append(engine::Tweens::MoveX(princess, afterX - 2, 1.5f))
      .AppendCallback([this] {
        animBalanceWalk.SetTimeScale(0.1f);
        humanPrincess->TurnOnEmoji(CharacterEmoji::Fearfull, 0);
      })
      .Append(engine::Tweens::PunchRotation(princess, engine::Vec3{0, 0, 1}, 0.8f, 10, 1))
      .AppendCallback([this] {
        humanPrincess->TurnOffEmoji(true);
        humanPrincess->SetActionCharacter("Idle", true);
        for (engine::Rigidbody2D* half : {lineLeft.get(), lineRight.get()})
          if (half) half->SetBodyType(engine::RigidbodyType2D::Dynamic);
      })
      .Append(engine::Tweens::MoveY(princess, trapY, 0.4f))
      .AppendCallback([this] {
        DeathRoutine(*humanPrincess, DataGame::deadGirl2Sound, 1.3f, BubbleOff::None);
        humanSword->TurnOnEmoji(CharacterEmoji::Smile, 0);
        ShowEnd();
      });
}
