/*
 * Plays a scripted scene as a chain of steps: RunStep starts the beat that stepAction names,
 * awaits WaitForNextStep, advances and starts itself again. A beat queues tweens and callbacks on
 * one or more sequences and returns at once, so the action happens later, driven by tween times
 * and animation events. A beat reports its end by clearing isRunningStep, or hands over through
 * QuestionStep or ShowEnd. Positions are read when a beat begins, so each beat builds on where the
 * one before left the actors.
 */
#include "game/stages/main/chap2/Chap2Stage4.h"

#include "engine/render/Camera.h"
#include "engine/tween/Tweens.h"
#include "game/core/LevelManager.h"

STORYBET_REGISTER_COMPONENT(Chap2Stage4, "Chap2Stage4")

void Chap2Stage4::OnCreate() {
  ChapStageBase::OnCreate();
  stepAction = StepAction::Step1;
}

void Chap2Stage4::OnStart() {
  ChapStageBase::OnStart();
  TakeCast(humanNormalSparta, humanSwordSparta, humanSpearSparta, humanArcherSparta, humanGunSparta, humanGiant);
  StartRoutine(RunStep());
}

void Chap2Stage4::SetDataStart() {
  ChapStageBase::SetDataStart();
  if (levelManager) levelManager->SetTextQuest(TypeTextQuest::WhoWon);
}

engine::Routine Chap2Stage4::RunStep() {
  // Set before the switch, because the empty Step2 clears it inside the switch; setting it
  // afterwards would undo that.
  isRunningStep = true;
  switch (stepAction) {
    case StepAction::Step1: PlainSpartanIsStruck(); break;
    case StepAction::Step2: isRunningStep = false; break;  // empty
    case StepAction::Step3: SwordsmanArcherAndSpearman(); break;
    case StepAction::Step4: GunmanAndGiantSmirk(); break;
    case StepAction::Step5: GunmanShoots(); break;
    default: break;  // past the last step: parked
  }
  co_await WaitForNextStep();
  stepAction = NextStep(stepAction);
  // Each step runs in a fresh routine. After Step1, for example, stepAction becomes Step2 and the
  // new RunStep picks its case from that value.
  StartRoutine(RunStep());
}

// Step1: the plain Spartan runs at the giant and is struck dead (ends at the blow).
void Chap2Stage4::PlainSpartanIsStruck() {
  Loop(DataGame::runSound);
  humanNormalSparta->SetActionCharacter("Run", true);
  humanGiant->SetActionCharacter("Idle", true);
  // The goal is fixed when the sequence is built: with the giant at x = 5 the Spartan stops at 3.
  GetSequence()
      .Append(engine::Tweens::MoveX(Target(*humanNormalSparta), At(*humanGiant).x - 2, 3))
      .AppendCallback([this] {
        StopLoops();
        Effect(DataGame::hitSound);
        humanNormalSparta->SetActionCharacter("Kick", true);
        // The death and the end of the step both hang on an event of this Attack entry. The
        // handler doesn't look at which event it is, and an animation that raises none would leave
        // isRunningStep true.
        OnceThenIdle(*humanGiant, "Attack").OnEvent(*this, [this](engine::TrackEntry, const engine::AnimationEvent&) {
          DeathRoutine(*humanNormalSparta, DataGame::deadBoySound, 1.3f, BubbleOff::None);
          isRunningStep = false;
        });
      });
}

// Step3: the swordsman is struck the same way; the archer and the spearman run in and the giant
// crushes both under his leap (ends at the landing, 4.5 s).
void Chap2Stage4::SwordsmanArcherAndSpearman() {
  // One reading serves all three sequences below. With the giant at x = 0 the swordsman heads for
  // -2, the archer for -6 and the spearman for -7, and the giant comes down at -6.
  const engine::Vec3 giant = At(*humanGiant);
  humanSwordSparta->SetActionCharacter("Run", true);
  // The first run lasts until 3 s and the second starts at 2 s, so the sounds overlap and each is
  // stopped through its own handle.
  engine::Ref<AudioPlayer> firstRun = Loop(DataGame::runSound);
  humanArcherSparta->SetActionCharacter("Run", true);
  humanSpearSparta->SetActionCharacter("Run", true);

  GetSequence()
      .Append(engine::Tweens::MoveX(Target(*humanSwordSparta), giant.x - 2, 3))
      .AppendCallback([this, firstRun] {
        StopSound(firstRun);
        Effect(DataGame::slashSound);
        humanSwordSparta->SetActionCharacter("Slash", false);
        OnceThenIdle(*humanGiant, "Attack").OnEvent(*this, [this](engine::TrackEntry, const engine::AnimationEvent&) {
          DeathRoutine(*humanSwordSparta, DataGame::deadBoySound, 1.3f, BubbleOff::None);
        });
      });

  // The second run's handle is a member because it's filled only when the callback fires;
  // capturing it by value here would copy it while still empty. This sequence lasts 2 + 3 = 5 s,
  // longer than the step, which ends at 4.5 s.
  GetSequence()
      .AppendInterval(2)
      .AppendCallback([this] { secondRun_ = Loop(DataGame::runSound); })
      .Append(engine::Tweens::MoveX(Target(*humanArcherSparta), giant.x - 6, 3))
      .Join(engine::Tweens::MoveX(Target(*humanSpearSparta), giant.x - 7, 3))
      .AppendCallback([this] { StopSound(secondRun_); });

  GetSequence()
      .AppendInterval(4)
      .AppendCallback([this] {
        humanGiant->TurnOnEmoji(CharacterEmoji::Angry, 0);
        heldBlow_ = humanGiant->SetActionCharacter("Attack", false);
        // At this rate the half-second leap advances the blow by about 0.04 s, so the giant seems
        // to hold his pose in the air.
        heldBlow_.SetTimeScale(0.08f);
        Effect(DataGame::hitSound);
      })
      .Append(engine::Tweens::Jump(Target(*humanGiant), {giant.x - 6, giant.y, giant.z}, 3, 1, 0.5f).SetEase(engine::Ease::InSine))
      .AppendCallback([this] {
        heldBlow_.SetTimeScale(1);
        humanGiant->SetActionCharacter("Idle", true);
        Effect(DataGame::evilDropSound);
        // One cry serves both deaths, which is why the two DeathRoutine calls below pass nullptr
        // for the sound.
        Effect(DataGame::deadBoySound);
        DeathRoutine(*humanArcherSparta, nullptr, 1.3f, BubbleOff::None);
        DeathRoutine(*humanSpearSparta, nullptr, 1.3f, BubbleOff::None);
        isRunningStep = false;
      });
}

// Step4: the camera turns to the gunman; he and the giant smirk (the question at 0.5 s).
void Chap2Stage4::GunmanAndGiantSmirk() {
  humanGunSparta->TurnOnEmoji(CharacterEmoji::Smirk, 0);
  humanGiant->TurnOnEmoji(CharacterEmoji::Smirk, 0);
  engine::Ref<engine::Object> camera(cameraGame ? cameraGame->object() : nullptr);
  // The step closes with QuestionStep and leaves isRunningStep alone.
  GetSequence().Append(engine::Tweens::MoveX(camera, kCameraGunX, 0.5f)).AppendCallback([this] { QuestionStep(); });
}

// Step5, after Play: two shots; the first one misses as the giant leaps aside, the second kills.
void Chap2Stage4::GunmanShoots() {
  OnceThenIdle(*humanGunSparta, "Fire").OnEvent(*this, [this](engine::TrackEntry, const engine::AnimationEvent&) {
    humanGunSparta->Shot(position1.get(), {});
    GiantLeapsAside();
  });
  // This second counts from the start of the beat, not from the first shot, while the giant's leap
  // is timed from the shot's event. Changing the Fire animation's event therefore shifts the two
  // against each other.
  After(1, [this] {
    OnceThenIdle(*humanGunSparta, "Fire").OnEvent(*this, [this](engine::TrackEntry, const engine::AnimationEvent&) {
      // The second shot aims at the marker that also gives the giant's landing x, so moving
      // position3 moves both together. His death and the end wait for the callback handed to Shot.
      humanGunSparta->Shot(position3.get(), [this] {
        DeathRoutine(*humanGiant, DataGame::deadBoySound, 1.3f, BubbleOff::None);
        humanGiant->TurnOffEmoji(true);
        ShowEnd();
      });
    });
  });
}

void Chap2Stage4::GiantLeapsAside() {
  const float landX = At(position3).x;
  const engine::Vec3 giant = At(*humanGiant);
  // He waits 0.6 s and flies 0.8 s, landing 1.4 s after the shot. Only x comes from position3; y
  // and z stay his own, so he comes down at the height he left.
  GetSequence()
      .AppendInterval(0.6f)
      .AppendCallback([this] {
        humanGiant->SetActionCharacter("Jump_Start", false);
        humanGiant->AddActionCharacter("Jump_Up", true, 0);
        humanGiant->AddActionCharacter("Jump_Down", true, 0.5f);
      })
      .Append(engine::Tweens::Jump(Target(*humanGiant), {landX, giant.y, giant.z}, 3, 1, 0.8f).SetEase(engine::Ease::Linear))
      .AppendCallback([this] { humanGiant->SetActionCharacter("Jump_End", true); });
}
