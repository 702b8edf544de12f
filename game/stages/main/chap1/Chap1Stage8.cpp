/*
 * Runs a ten-step story in which only the last two steps are written here; the others go by number
 * to the shared pit script. RunStep starts a step, waits, advances stepAction and launches itself
 * again. Step 9 is one long sequence that clears isRunningStep at a fixed time, and step 10 hangs
 * on the kick's animation event and finishes with ShowEnd.
 */
#include "game/stages/main/chap1/Chap1Stage8.h"

#include "engine/core/Object.h"
#include "engine/tween/Tweens.h"
#include "game/core/LevelManager.h"

STORYBET_REGISTER_COMPONENT(Chap1Stage8, "Chap1Stage8")

void Chap1Stage8::OnCreate() {
  PrincessPitStage::OnCreate();
  stepAction = StepAction::Step1;
}

void Chap1Stage8::OnStart() {
  PrincessPitStage::OnStart();
  TakePrincessCast();
  StartRoutine(RunStep());
}

void Chap1Stage8::SetDataStart() {
  PrincessPitStage::SetDataStart();
  if (levelManager) levelManager->SetTextQuest(TypeTextQuest::WhoWon);
}

engine::Routine Chap1Stage8::RunStep() {
  isRunningStep = true;
  switch (stepAction) {
    case StepAction::Step9: SwordsmanCrossesToThePrincess(); break;
    case StepAction::Step10: PrincessKicks(); break;
    // The shared script gets a zero-based number, so Step5 arrives as 4. Reordering the enum would
    // therefore change which shared step plays.
    default: RunSharedStep(static_cast<int>(stepAction), 2, false); break;  // past the last step: parked
  }
  co_await WaitForNextStep();
  stepAction = NextStep(stepAction);
  StartRoutine(RunStep());
}

// Step9: the swordsman runs onto the plank, leaps to the far side and greets the princess; she
// wants a ring, he has no money (ends at 11 s).
void Chap1Stage8::SwordsmanCrossesToThePrincess() {
  humanSword->SetActionCharacter("Run", true);
  Loop(DataGame::runSound);
  engine::Ref<engine::Object> sword(humanSword->object());
  // He lands where humanBowMonter stands as the step begins, but keeps his own z.
  const engine::Vec3 landing = humanBowMonter->transform().position();
  const float z = humanSword->transform().position().z;
  GetSequence()
      .Append(engine::Tweens::MoveX(sword, targetMoveTrap->transform().position().x, 2.5f))
      .AppendCallback([this] {
        StopLoops();
        Effect(DataGame::jump2Sound);
        Effect(DataGame::hitSound, {.delay = 0.14f});
        humanSword->SetActionCharacter("Jump_Start", false);
        humanSword->AddActionCharacter("Jump_Up", true, 0);
      })
      .Append(engine::Tweens::Jump(sword, {landing.x, landing.y, z}, 3, 1, 2).SetEase(engine::Ease::Linear))
      .AppendCallback([this] {
        Loop(DataGame::talkSound, {.delay = 0.2f});
        humanSword->SetActionCharacter("Jump_End", false);
        humanSword->AddActionCharacter("Idle", true, 0);
        // The emoji delays count from the landing at 4.5 s (2.5 s run plus 2 s leap). The ring
        // shows at 7 s, his empty pockets at 9 s and her anger at 10 s, one second before the step
        // ends.
        humanSword->TurnOnEmoji(CharacterEmoji::Smile, 0);
        humanSword->TurnOnEmoji(CharacterEmoji::Expressionless, 3.5f);
        humanSword->TurnOnEmoji(CharacterEmoji::NoMoney, 4.5f);
        humanPrincess->SetActionCharacter("Idle", true);
        humanPrincess->TurnOnEmoji(CharacterEmoji::Smile, 0);
        humanPrincess->TurnOnEmoji(CharacterEmoji::Ring, 2.5f);
        humanPrincess->TurnOnEmoji(CharacterEmoji::Angry, 5.5f);
      })
      .InsertCallback(11, [this] {
        StopLoops();
        isRunningStep = false;
      });
}

// Step10: the princess kicks him back over the pit; the end.
void Chap1Stage8::PrincessKicks() {
  // The body flies at the kick's event, while the kick sound below starts with the animation.
  humanPrincess->SetActionCharacter("Kick", false).OnEvent(*this, [this](engine::TrackEntry, const engine::AnimationEvent&) {
    DeathRoutine(*humanSword);
    // Back over the pit, down to the height where the third man lies.
    engine::Ref<engine::Object> sword(humanSword->object());
    const float b = targetMoveBeforePit->transform().position().x;
    const float y = humanNormal3->transform().position().y;
    const float z = humanSword->transform().position().z;
    // Two hops of 0.5 s, the second lower: with b = -2 he lands at -3.6, then at -5.6. The end
    // follows one second after the kick connects.
    GetSequence()
        .Append(engine::Tweens::Jump(sword, {b - 1.6f, y, z}, 4, 1, 0.5f).SetEase(engine::Ease::Linear))
        .Append(engine::Tweens::Jump(sword, {b - 3.6f, y, z}, 1, 1, 0.5f).SetEase(engine::Ease::Linear))
        .AppendCallback([this] { ShowEnd(); });
  });
  humanPrincess->AddActionCharacter("Idle", true, 0);
  Effect(DataGame::kickSound);
}
