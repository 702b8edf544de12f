/*
 * Plays the sword drill as a chain of steps: RunStep starts one, waits for its end, advances
 * stepAction and starts itself again as a new routine. Steps two to four share RunDrill and pass
 * it the delay, the facings, the reaction and what follows. The step methods return at once while
 * tweens and animation callbacks carry on, so a step counts as running until isRunningStep is
 * cleared or its ending callback runs.
 */
#include "game/stages/main/chap2/Chap2Stage2.h"

#include <memory>

#include "engine/render/Camera.h"
#include "engine/tween/Tweens.h"
#include "game/core/LevelManager.h"

STORYBET_REGISTER_COMPONENT(Chap2Stage2, "Chap2Stage2")

namespace {

constexpr engine::Vec3 kLeft{-1, 1, 1};
constexpr engine::Vec3 kRight{1, 1, 1};

}  // namespace

void Chap2Stage2::OnCreate() {
  ChapStageBase::OnCreate();
  stepAction = StepAction::Step1;
}

void Chap2Stage2::OnStart() {
  ChapStageBase::OnStart();
  TakeCast(humanSwordMaster, humanSword1, humanSword2, humanSword3);
  StartRoutine(RunStep());
}

void Chap2Stage2::SetDataStart() {
  ChapStageBase::SetDataStart();
  if (levelManager) levelManager->SetTextQuest(TypeTextQuest::WhoDieFirst);
}

engine::Routine Chap2Stage2::RunStep() {
  // Set before the switch because SetUp clears it within the same call; set afterwards, Step1
  // would stay marked as running with nothing left to end it.
  isRunningStep = true;
  switch (stepAction) {
    case StepAction::Step1: SetUp(); break;
    case StepAction::Step2: {  // the first drill, while the camera comes down from the sky
      engine::Ref<engine::Object> camera(cameraGame ? cameraGame->object() : nullptr);
      GetSequence().Append(engine::Tweens::MoveY(camera, 0, 3)).AppendCallback([] {});
      // The empty third scale leaves the third student facing as he stands. The later drills set
      // him opposite the master, for example master 1, third student -1.
      RunDrill({2.5f, kLeft, {kLeft, kLeft, std::nullopt}, [this] { GrumbleAndGrin(); }, EndStep()});
      break;
    }
    case StepAction::Step3: RunDrill({1, kRight, {kRight, kRight, kLeft}, [this] { GrumbleAndGrin(); }, EndStep()}); break;
    case StepAction::Step4:  // the third drill; the master is angry: the question
      RunDrill({1, kLeft, {kLeft, kLeft, kRight},
                [this] {
                  humanSwordMaster->TurnOnEmoji(CharacterEmoji::Angry, 0);
                  humanSword3->TurnOnEmoji(CharacterEmoji::SlightySmile, 0);
                },
                [this] { QuestionStep(); }});
      break;
    case StepAction::Step5: MasterKillsTheThird(); break;
    default: break;  // past the last step: parked
  }
  co_await WaitForNextStep();
  stepAction = NextStep(stepAction);
  StartRoutine(RunStep());
}

// Step1: everyone at ease, the camera up in the sky; ends in its own frame.
void Chap2Stage2::SetUp() {
  for (CharacterBase* c : Cast(humanSwordMaster, humanSword1, humanSword2, humanSword3))
    c->SetActionCharacter("Idle", true);
  if (cameraGame) cameraGame->object()->transform().SetPosition({0, 4.5f, -10});
  isRunningStep = false;
}

// The callbacks copy the drill because RunStep passes a temporary that is gone before they run.
// The length is the wait, the master's slash, the first student's slash and 2 s, so it also
// depends on the animations.
void Chap2Stage2::RunDrill(const Drill& drill) {
  GetSequence().AppendInterval(drill.wait).AppendCallback([this, drill] {
    SetScale(*humanSwordMaster, drill.master);
    Effect(DataGame::hayySound);
    Effect(DataGame::hitSound, {.delay = 0.3f});
    OnceThenIdle(*humanSwordMaster, "Slash").OnComplete(*this, [this, drill](engine::TrackEntry) {
      Effect(DataGame::hayySound);
      Effect(DataGame::hitSound, {.delay = 0.3f});
      HumanSword* students[] = {humanSword1.get(), humanSword2.get(), humanSword3.get()};
      engine::TrackEntry first;
      for (int i = 0; i < 3; ++i) {
        engine::TrackEntry swing = students[i]->SetActionCharacter("Slash", true);
        students[i]->AddActionCharacter("Idle", true, 0);
        if (drill.students[i]) SetScale(*students[i], *drill.students[i]);
        if (i == 0) first = swing;
      }
      // Only the first student's first swing moves the drill on.
      auto done = std::make_shared<bool>(false);
      // The swing loops with Idle queued behind it, so its entry may complete more than once. The
      // flag lets reaction and ending run a single time, and copies of the callback share it.
      first.OnComplete(*this, [this, drill, done](engine::TrackEntry) {
        if (*done) return;
        *done = true;
        drill.reaction();
        After(2, drill.ending);
      });
    });
  });
}

void Chap2Stage2::GrumbleAndGrin() {
  humanSwordMaster->SetTextVoice("...", 2, 0, 250, 95);
  humanSword3->SetEmoji(CharacterEmoji::SlightySmile, 2, 0);
}

// Step5, after Play: the master runs to the higher ground, climbs it and slashes the third student.
void Chap2Stage2::MasterKillsTheThird() {
  const float firstX = At(position1).x;
  const engine::Vec3 up = At(position2);
  humanSwordMaster->SetActionCharacter("Run", true);
  engine::Ref<AudioPlayer> run = Loop(DataGame::runSound);
  engine::Ref<engine::Object> master = Target(*humanSwordMaster);
  // The master arrives after 0.5 + 0.3 + 2 = 2.8 s. His Run animation goes on during the climb;
  // only its sound pauses for those 0.3 s.
  GetSequence()
      .Append(engine::Tweens::MoveX(master, firstX, 0.5f))
      .AppendCallback([run] { PauseSound(run); })
      .Append(engine::Tweens::MoveY(master, up.y, 0.3f))
      .AppendCallback([run] { ResumeSound(run); })
      .Append(engine::Tweens::MoveX(master, up.x, 2))
      .AppendCallback([this, run] {
        StopSound(run);
        Effect(DataGame::slashSound);
        // The kill hangs on an event inside the Slash animation, not on its end, so a Slash
        // without events would never reach ShowEnd.
        OnceThenIdle(*humanSwordMaster, "Slash").OnEvent(*this, [this](engine::TrackEntry, const engine::AnimationEvent&) {
          humanSwordMaster->TurnOnEmoji(CharacterEmoji::Smile, 0.5f);
          Effect(DataGame::deadBoySound);
          humanSword3->SetActionCharacter("Fall", false);
          humanSword3->AddActionCharacter("Dead", false, 0);
          humanSword3->HandleDestroy();
          humanSword3->ExploreBlood(1.3f);
          humanSword3->TurnOffEmoji(true);
          ShowEnd();
        });
      });
}
