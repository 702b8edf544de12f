/*
 * Plays a scripted dragon story as a chain of timed steps. RunStep marks the step as running,
 * starts the method for stepAction, waits, then moves stepAction on and launches itself again. The
 * step methods return at once; timers, tween callbacks and the dragon's per-point path callbacks
 * do the rest and clear isRunningStep when a step is over. Both flights share one pair of sound
 * players, so the first landing must stop them before the second take-off replaces them.
 */
#include "game/stages/main/chap3/Chap3Stage1.h"

#include "engine/tween/Tweens.h"
#include "game/core/LevelManager.h"

STORYBET_REGISTER_COMPONENT(Chap3Stage1, "Chap3Stage1")

void Chap3Stage1::OnCreate() {
  WayPointStage::OnCreate();
  stepAction = StepAction::Step1;
}

void Chap3Stage1::OnStart() {
  WayPointStage::OnStart();
  TakeCast(humanNormal1, humanNormal2, humanNormal3, humanSword1, humanSword2, king, dragon);
  StartRoutine(RunStep());
}

void Chap3Stage1::SetDataStart() {
  WayPointStage::SetDataStart();
  if (levelManager) levelManager->SetTextQuest(TypeTextQuest::WhoWon);
}

engine::Routine Chap3Stage1::RunStep() {
  // Must be set before the switch: the empty Step3 clears it there, and setting it afterwards
  // would leave that step running.
  isRunningStep = true;
  switch (stepAction) {
    case StepAction::Step1: Feast(); break;
    case StepAction::Step2: FirstFlight(); break;
    case StepAction::Step3: isRunningStep = false; break;  // empty: the swordsmen come at once
    case StepAction::Step4: SwordsmenArrive(); break;
    case StepAction::Step5: SecondFlight(); break;
    default: break;  // past the last step: parked
  }
  co_await WaitForNextStep();
  stepAction = NextStep(stepAction);
  StartRoutine(RunStep());
}

// ---- shared beats

void Chap3Stage1::StartFlightSounds() {
  flyDragonSound = Loop(DataGame::dragonFlySound);
  fireDragonSound = Loop(DataGame::dragonFireSound);
}

void Chap3Stage1::StopFlightSounds() {
  // The refs are null until the first flight has started its loops.
  if (flyDragonSound) flyDragonSound->Stop();
  if (fireDragonSound) fireDragonSound->Stop();
}

void Chap3Stage1::Land() {
  dragon->SetActionCharacter(DragonScript::flyEndAnim, false);
  // Queued behind the landing clip, so the idle loop takes over when that clip ends.
  dragon->AddActionCharacter(DragonScript::idleAnim, true, 0);
}

// ---- the steps

// Step1: the king and his men celebrate (3 s).
void Chap3Stage1::Feast() {
  for (CharacterBase* c : Cast(humanNormal1, humanNormal2, humanNormal3, king)) {
    c->TurnOnEmoji(CharacterEmoji::Party, 0);
    c->SetActionCharacter("Win", true);
  }
  After(3, EndStep());
}

// Step2: the dragon flies its first path breathing fire; the step ends when it lands.
void Chap3Stage1::FirstFlight() {
  dragon->TurnOnEmoji(CharacterEmoji::Confident, 0);
  StartFlightSounds();
  dragon->SetActionCharacter(DragonScript::flyAttackAnim, true);
  dragon->ShowFire(true, true);
  // The callback gets the index of the reached point; CallMovedDragon uses it both to start the
  // panic and to end the step.
  StartMove(*dragon, pointsDragon, speedDragon, [this](int point) { CallMovedDragon(point); });
}

void Chap3Stage1::CallMovedDragon(int point) {
  if (point == 0) {
    for (CharacterBase* c : Cast(humanNormal1, humanNormal2, humanNormal3, king))
      c->TurnOnEmoji(CharacterEmoji::Fearfull, 0);
    for (CharacterBase* c : Cast(king, humanNormal1, humanNormal2, humanNormal3))
      c->SetActionCharacter("Run_Scare", true);
    // Each runner has his own path and speed and no callback, so the step ends with the dragon's
    // landing, even if someone is still running.
    StartMove(*king, pointsKing, speedKing);
    StartMove(*humanNormal1, pointsNormal1, speedNormal1);
    StartMove(*humanNormal2, pointsNormal2, speedNormal2);
    StartMove(*humanNormal3, pointsNormal3, speedNormal3);
    return;  // point 0 is only the first point, even on a one-point path
  }
  // Indexes start at 0: on a four-point path the landing comes at point 3.
  if (point + 1 == static_cast<int>(pointsDragon.size())) {
    Land();
    StopFlightSounds();
    isRunningStep = false;
    dragon->ShowFire(false, true);
  }
}

// Step4: two angry swordsmen run in to face the dragon; the question.
void Chap3Stage1::SwordsmenArrive() {
  dragon->TurnOnEmoji(CharacterEmoji::Doubt, 0);
  humanSword1->TurnOnEmoji(CharacterEmoji::Angry, 0);
  humanSword2->TurnOnEmoji(CharacterEmoji::Angry, 0);
  humanSword1->SetActionCharacter("Run", true);
  humanSword2->SetActionCharacter("Run", true);
  // Kept in a local and copied into the callback, so the arrival stops exactly this player.
  engine::Ref<AudioPlayer> walk = Loop(DataGame::walkSound);
  // The second swordsman stops 1.5 units short of the first: with the marker at 4 they end at 4
  // and 2.5.
  const float x = pointMoveSword->transform().position().x;
  GetSequence()
      .Append(MoveX(*humanSword1, x, 2))
      .Join(MoveX(*humanSword2, x - 1.5f, 2))
      .AppendCallback([this, walk] {
        if (walk) walk->Stop();
        humanSword1->SetActionCharacter("Idle", true);
        humanSword2->SetActionCharacter("Idle", true);
        QuestionStep();
      });
}

// Step5, after Play: the dragon takes off and flies its second path; the swordsmen run away. The
// step never ends by itself: the dragon's landing calls ShowEnd.
void Chap3Stage1::SecondFlight() {
  dragon->TurnOnEmoji(CharacterEmoji::Confident, 0);
  StartFlightSounds();
  dragon->SetActionCharacter(DragonScript::flyStartAnim, false);
  // The fire waits for the attack clip to start, so none shows during the take-off clip.
  dragon->AddActionCharacter(DragonScript::flyAttackAnim, true, 0).OnStart(*this, [this](engine::TrackEntry) {
    dragon->ShowFire(true, true);
  });
  StartMove(*dragon, pointsDragon2, speedDragon, [this](int point) { CallMoveDragon2(point); });
}

void Chap3Stage1::CallMoveDragon2(int point) {
  if (point == 0) {
    for (HumanSword* s : {humanSword1.get(), humanSword2.get()}) {
      s->TurnOnEmoji(CharacterEmoji::Fearfull, 0);
      s->SetActionCharacter("Run", true);
      // A negative x scale mirrors them to face left, the way they run.
      s->transform().SetLocalScale({-1, 1, 1});
    }
    GetSequence().Append(
        MoveX(*humanSword1, X(*humanSword1) - 10, 5));
    // A sequence of its own, so the second man starts 0.3 s after the first and both then run side
    // by side in time.
    GetSequence().AppendInterval(0.3f).Append(
        MoveX(*humanSword2, X(*humanSword2) - 10, 5));
    // On a one-point path this return would skip the landing and ShowEnd, so the second path needs
    // at least two points too.
    return;
  }
  if (point + 1 == static_cast<int>(pointsDragon2.size())) {
    dragon->ShowFire(false, true);
    Land();
    StopFlightSounds();
    ShowEnd();
  }
}
