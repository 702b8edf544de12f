/*
 * Plays a scripted scene as a chain of steps, with stepAction holding the place between them.
 * RunStep starts one step, waits, advances stepAction and starts itself afresh. The step methods
 * queue tweens, sounds and poses and return, so most of the action happens later in callbacks. A
 * step reports its end by clearing isRunningStep or through EndStep(), while the question step
 * hands over to QuestionStep(). Both captures go through Catch and LayOnGrill and reuse the walk
 * sound that Step1 creates.
 */
#include "game/stages/main/chap3/Chap3Stage4.h"

#include "engine/tween/Tweens.h"
#include "game/core/LevelManager.h"

STORYBET_REGISTER_COMPONENT(Chap3Stage4, "Chap3Stage4")

void Chap3Stage4::OnCreate() {
  Chap3StageBase::OnCreate();
  stepAction = StepAction::Step1;
}

void Chap3Stage4::OnStart() {
  Chap3StageBase::OnStart();
  TakeCast(normalKing, monter, humanSword);
  StartRoutine(RunStep());
}

void Chap3Stage4::SetDataStart() {
  Chap3StageBase::SetDataStart();
  if (levelManager) levelManager->SetTextQuest(TypeTextQuest::WhoWon);
}

engine::Routine Chap3Stage4::RunStep() {
  // Raised before the switch, so that a step with nothing to do can lower it again; raising it
  // afterwards would undo the empty steps.
  isRunningStep = true;
  switch (stepAction) {
    case StepAction::Step1: TheMeeting(); break;
    case StepAction::Step2: TheCatch(); break;
    case StepAction::Step3: isRunningStep = false; break;  // empty
    case StepAction::Step4: isRunningStep = false; break;  // empty: the swordsman comes at once
    case StepAction::Step5: TheSwordsman(); break;
    case StepAction::Step6: TheSecondCatch(); break;
    case StepAction::Step7: ShowEnd(); break;  // never ends by itself: the result check releases it
    default: break;  // past the last step: parked
  }
  co_await WaitForNextStep();
  stepAction = NextStep(stepAction);
  StartRoutine(RunStep());
}

// ---- the monster's two beats

void Chap3Stage4::Catch(CharacterBase& victim) {
  monter->SetActionCharacter("HandUp_Run", true);
  Effect(DataGame::screamMaleSound);
  // Parenting comes first because the position and rotation below are local to the hand. From here
  // the victim moves with the monster and needs no tween of its own.
  victim.object()->SetParent(handMonter.get(), false);
  victim.transform().SetLocalPosition({0, 0, 0});
  victim.transform().SetLocalRotation(-38);
  monter->transform().SetLocalScale({1, 1, 1});
}

void Chap3Stage4::LayOnGrill(CharacterBase& victim) {
  // Moving the victim from the hand to the grill keeps it in place when the monster moves again.
  victim.object()->SetParent(pointGrill.get(), false);
  victim.transform().SetLocalPosition({0, 0, 0});
  victim.transform().SetRotation(90);
  monter->SetActionCharacter("Win", true);
}

// ---- the steps

// Step1: the king walks on while the wood scrolls by, and freezes; the monster walks in (7 s).
void Chap3Stage4::TheMeeting() {
  normalKing->TurnOnEmoji(CharacterEmoji::SlightySmile, 0);
  normalKing->SetActionCharacter("Walk", true);
  engine::Ref<AudioPlayer> kingWalk = Loop(DataGame::walkSound);
  // The king stays where he is while the backdrop moves 5 units left in 5 s. This sequence runs
  // beside the next one and does not end the step.
  GetSequence().Append(MoveX(trees.get(), X(trees) - 5, 5)).AppendCallback([this, kingWalk] {
    normalKing->SetActionCharacter("Scare", true);
    normalKing->TurnOnEmoji(CharacterEmoji::Fear, 0);
    if (kingWalk) kingWalk->Stop();
  });
  // The monster sets off at 3 s, while the king still walks until 5 s, and stops at 6 s; the last
  // interval makes it 7 s.
  GetSequence()
      .AppendInterval(3)
      .AppendCallback([this] {
        monter->SetActionCharacter("Walk", true);
        audioWalkMonter = Loop(DataGame::walkSound);
      })
      .Append(MoveX(monter->object(), X(pointMonter1) + 1, 3))
      .AppendCallback([this] {
        if (audioWalkMonter) audioWalkMonter->Stop();
        monter->SetActionCharacter("Idle", true);
        monter->TurnOnEmoji(CharacterEmoji::Smile, 0);
      })
      .AppendInterval(1)
      .AppendCallback(EndStep());
}

// Step2: the monster snatches the king and carries him to the grill, the camera panning along (6 s).
void Chap3Stage4::TheCatch() {
  monter->SetActionCharacter("Run", true);
  if (audioWalkMonter) audioWalkMonter->Replay();
  // The king's x is read here, while the sequence is built, so he must stand still during the 2 s
  // approach. With the king at x 2 the monster stops at 3.
  engine::Sequence s = GetSequence()
                           .Append(MoveX(monter->object(), normalKing->transform().position().x + 1, 2))
                           .AppendCallback([this] { Catch(*normalKing); })
                           .Append(MoveX(monter->object(), X(pointMonter2) + 1, 4));
  // Joined to the 4 s carry, so the pan begins after the catch at 2 s and ends together with the
  // carry.
  if (engine::Camera* camera = cameraGame.get()) s.Join(MoveX(camera->object(), X(pointCamera), 4));
  s.AppendCallback([this] {
    if (audioWalkMonter) audioWalkMonter->Stop();
    if (engine::Camera* camera = cameraGame.get()) camera->object()->SetParent(nullptr, true);
    LayOnGrill(*normalKing);
    isRunningStep = false;
  });
}

// Step5: the swordsman runs in and freezes, the king cries for help, the monster turns; the
// question 1.5 s later.
void Chap3Stage4::TheSwordsman() {
  const engine::Vec3 at = humanSword->transform().position();
  humanSword->transform().SetPosition({X(pointSpawnHumanSword), at.y, 0});
  humanSword->SetActionCharacter("Run", true);
  engine::Ref<AudioPlayer> run = Loop(DataGame::runSound, {.volume = 0.25f});
  GetSequence()
      .Append(MoveX(humanSword->object(), X(pointInHumanSword), 2.5f))
      .AppendCallback([this, run] {
        if (run) run->Stop();
        humanSword->SetActionCharacter("Idle", true);
        humanSword->TurnOnEmoji(CharacterEmoji::Fearfull, 0);
        normalKing->TurnOnTextVoice("Help me", 0.5f, 250, 95);
        // Mirrors the monster to face the other way; Catch sets the x scale back to 1 when it
        // takes the swordsman.
        monter->transform().SetLocalScale({-1, 1, 1});
        monter->SetActionCharacter("Idle", true);
      })
      .AppendInterval(1.5f)
      .AppendCallback([this] { QuestionStep(); });
}

// Step6, after Play: the monster snatches the swordsman and lays him beside the king (2.5 s).
void Chap3Stage4::TheSecondCatch() {
  if (audioWalkMonter) audioWalkMonter->Replay();
  monter->SetActionCharacter("Run", true);
  normalKing->TurnOnEmoji(CharacterEmoji::Dead, 0);
  // The run takes 1 s and the carry 1.5 s. The flag is lowered after LayOnGrill, so the swordsman
  // is on the grill before the chain moves on to the end.
  GetSequence()
      .Append(MoveX(monter->object(), humanSword->transform().position().x + 1, 1))
      .AppendCallback([this] { Catch(*humanSword); })
      .Append(MoveX(monter->object(), X(pointMonter2) + 1, 1.5f))
      .AppendCallback([this] {
        humanSword->TurnOnEmoji(CharacterEmoji::Dead, 0);
        if (audioWalkMonter) audioWalkMonter->Stop();
        LayOnGrill(*humanSword);
        isRunningStep = false;
      });
}
