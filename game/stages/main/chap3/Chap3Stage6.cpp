/*
 * Stages a duel in chained steps: RunStep starts a step, waits, advances stepAction and starts
 * itself anew. The approach is timed by tweens, but the exchange of blows is driven by attack
 * animation events. The white golem's events are counted in hitsWhite_, and the third one settles
 * the duel and lets the chain go on to the closing line.
 */
#include "game/stages/main/chap3/Chap3Stage6.h"

#include "game/core/LevelManager.h"

STORYBET_REGISTER_COMPONENT(Chap3Stage6, "Chap3Stage6")

void Chap3Stage6::OnCreate() {
  Chap3StageBase::OnCreate();
  stepAction = StepAction::Step1;
}

void Chap3Stage6::OnStart() {
  Chap3StageBase::OnStart();
  if (golemBlack) golemBlack->SetChapStage(this);
  if (golemWhite) golemWhite->SetChapStage(this);
  StartRoutine(RunStep());
}

void Chap3Stage6::SetDataStart() {
  Chap3StageBase::SetDataStart();
  if (levelManager) levelManager->SetTextQuest(TypeTextQuest::WhoWon);
}

engine::Routine Chap3Stage6::RunStep() {
  isRunningStep = true;
  switch (stepAction) {
    case StepAction::Step1: TheApproach(); break;
    case StepAction::Step2: TheFight(); break;
    // Nothing is queued here, so the flag raised above is lowered at once; otherwise the chain
    // would be left waiting on an empty step.
    case StepAction::Step3: isRunningStep = false; break;  // empty
    case StepAction::Step4: TheVerdict(); break;
    default: break;  // past the last step: parked
  }
  co_await WaitForNextStep();
  stepAction = NextStep(stepAction);
  StartRoutine(RunStep());
}

// Step1: the golems walk in from the sides and stop; the question a second later (3 s).
void Chap3Stage6::TheApproach() {
  engine::Ref<AudioPlayer> walk = Loop(DataGame::walkSound);
  golemBlack->SetActionCharacter("Walk", true);
  golemWhite->SetActionCharacter("Walk", true);
  golemBlack->TurnOnEmoji(CharacterEmoji::Evil, 0);
  golemWhite->TurnOnEmoji(CharacterEmoji::Angel, 0);
  // The two moves run side by side, so the walk takes 2 s and not 4.
  GetSequence()
      .Append(MoveX(*golemBlack, 4, 2))
      .Join(MoveX(*golemWhite, -4, 2))
      .AppendCallback([this, walk] {
        golemBlack->SetActionCharacter("Idle", true);
        golemWhite->SetActionCharacter("Idle", true);
        StopSound(walk);
      })
      .AppendInterval(1)
      .AppendCallback([this] { QuestionStep(); });
}

// Step2, after Play: they run together and trade blows; the white golem's third counted hit kills
// the black one and ends the step.
void Chap3Stage6::TheFight() {
  engine::Ref<AudioPlayer> run = Loop(DataGame::runSound);
  golemBlack->SetActionCharacter("Run", true);
  golemWhite->SetActionCharacter("Run", true);
  GetSequence().Append(MoveX(*golemBlack, 1, 1)).Join(MoveX(*golemWhite, -1, 1)).AppendCallback([this, run] {
    // The black golem's blows show a hit and play a sound but are not counted, so they have no say
    // in who wins.
    golemBlack->AddActionCharacter("Attack", true, 0.3f).OnEvent(*this, [this](engine::TrackEntry, const engine::AnimationEvent&) {
      golemWhite->EffectHit(1.3f);
      Effect(DataGame::kickSound);
    });
    engine::TrackEntry blows = golemWhite->SetActionCharacter("Attack", true);
    StopSound(run);
    // Reset before the handler is attached, so that the count starts from zero for this fight.
    hitsWhite_ = 0;
    blows.OnEvent(*this, [this](engine::TrackEntry, const engine::AnimationEvent&) {
      golemBlack->EffectHit(1.3f);
      Effect(DataGame::kickSound);
      // Hits 1 and 2 return here, hit 3 goes on, and a fourth would return again, so the death
      // below runs once.
      if (++hitsWhite_ != 3) return;
      Effect(DataGame::deadBoySound);
      golemBlack->TurnOffEmoji(false);
      golemBlack->SetActionCharacter("Dead", true);
      golemBlack->HandleDestroy();
      golemBlack->ExploreBlood(1.3f);
      KnockBack(*golemBlack, 1.5f, 0.5f, 0.2f, 3.5f, 0.2f, 0.2f);
      golemWhite->SetActionCharacter("Idle", true);
      isRunningStep = false;
    });
  });
}

// Step4: "Justice always wins."; the end. The step never ends by itself.
void Chap3Stage6::TheVerdict() {
  // The spoken line and ShowEnd share one callback, so the end does not wait for the speech to
  // finish.
  After(1, [this] {
    golemWhite->TurnOnTextVoice("Justice always wins.", 0, 250, 95);
    ShowEnd();
  });
}
