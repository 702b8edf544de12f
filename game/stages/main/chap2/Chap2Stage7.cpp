/*
 * Runs the stage as a chain of short coroutines: each RunStep raises isRunningStep, launches the
 * beat for the current stepAction, waits, advances stepAction and starts the next RunStep. The
 * beats only schedule tweens, delayed callbacks and animation events and then return, so what the
 * player sees happens while RunStep is waiting. Approach and SpearAtTheKing end their step from
 * the last callback of their sequence, while BowDown hands over to QuestionStep. Whatever a later
 * callback needs, such as the walk sound or an archer, is captured by its lambda.
 */
#include "game/stages/main/chap2/Chap2Stage7.h"

#include <utility>

#include "engine/tween/Tweens.h"
#include "game/core/LevelManager.h"

STORYBET_REGISTER_COMPONENT(Chap2Stage7, "Chap2Stage7")

using engine::Tweens::Move;
using engine::Tweens::MoveX;

void Chap2Stage7::OnCreate() {
  ChapStageBase::OnCreate();
  stepAction = StepAction::Step1;
}

void Chap2Stage7::OnStart() {
  ChapStageBase::OnStart();
  TakeCast(humanSwordSparta, humanSpearSparta, humanPersianArcherLeft, humanPersianArcherRight, persianSlaveLeft, persianSlaveRight, persianKing);
  StartRoutine(RunStep());
}

void Chap2Stage7::SetDataStart() {
  ChapStageBase::SetDataStart();
  // Without a level manager the question text is left unset and the stage carries on.
  if (levelManager) levelManager->SetTextQuest(TypeTextQuest::WhoDieFirst);
}

engine::Routine Chap2Stage7::RunStep() {
  isRunningStep = true;
  switch (stepAction) {
    case StepAction::Step1: Approach(); break;
    case StepAction::Step2: BowDown(); break;
    case StepAction::Step3: SpearAtTheKing(); break;
    // This step schedules no callback that could lower the flag, so it is lowered on the spot.
    case StepAction::Step4: isRunningStep = false; break;  // empty
    case StepAction::Step5: ArchersShoot(); break;
    default: break;  // past the last step: parked
  }
  co_await WaitForNextStep();
  stepAction = NextStep(stepAction);
  // Each step gets a new routine instead of a turn in a loop; it reads stepAction, so the advance
  // above has to come first.
  StartRoutine(RunStep());
}

// Step1: the two Spartans walk up to the Persian king (3 s).
void Chap2Stage7::Approach() {
  PlayLooped({persianSlaveLeft.get(), persianSlaveRight.get()}, "Idle2");
  persianKing->TurnOnEmoji(CharacterEmoji::SlightySmile, 0);
  engine::Ref<AudioPlayer> walk = Loop(DataGame::walkSound);
  PlayLooped({humanSwordSparta.get(), humanSpearSparta.get()}, "Walk");
  // Moving the parent keeps the spacing between the two Spartans. The callback holds the sound's
  // Ref so that the loop stops when the 3 s walk does.
  GetSequence().Append(MoveX(groupSparta, At(pointGroupSparta).x, 3)).AppendCallback([this, walk] {
    StopSound(walk);
    PlayLooped({humanSwordSparta.get(), humanSpearSparta.get()}, "Idle");
    persianKing->TurnOnEmoji(CharacterEmoji::Smirk, 0);
    isRunningStep = false;
  });
}

// Step2: the king orders them to bow down; angry, they kneel; the question at 5 s.
void Chap2Stage7::BowDown() {
  Talk();
  persianKing->TurnOnEmoji(CharacterEmoji::Prostrate, 0);
  persianKing->SetActionCharacter("Sit Down Command", true);
  // The three delays all count from the start of the step, not from each other.
  After(1, [this] {
    humanSwordSparta->TurnOnEmoji(CharacterEmoji::Angry, 0);
    humanSpearSparta->TurnOnEmoji(CharacterEmoji::Angry, 0);
  });
  After(3, [this] { PlayLooped({humanSwordSparta.get(), humanSpearSparta.get()}, "Kneel"); });
  After(5, [this] { QuestionStep(); });
}

// Step3, after Play: the spearman leaps up and hurls his spear at the king, then drops back beside
// his comrade; the archers grow angry (3.6 s).
void Chap2Stage7::SpearAtTheKing() {
  HumanSpearSparta& spear = *humanSpearSparta;
  // Both positions are read before any tween moves him: from (2, 0) the leap would peak at (3, 2).
  const engine::Vec3 from = spear.transform().position();
  const engine::Vec3 comrade = humanSwordSparta->transform().position();
  // Beats are inserted at absolute times: the leap lasts from 1 to 1.6 s, the throw comes at its
  // top, and the drop ends at 2.1 + 0.5 = 2.6 s.
  GetSequence()
      .InsertCallback(1, [this] { humanSpearSparta->SetActionCharacter("Attack", false).SetTimeScale(0.3f); })
      .Insert(1, Move(Target(spear), {from.x + 1, from.y + 2, 0}, 0.6f))
      .InsertCallback(1.6f,
                      [this] {
                        Effect(DataGame::hayySound);
                        humanSpearSparta->Shot(
                            pointTargetSpearHumanSparta.get(),
                            [this] {
                              Effect(DataGame::spearShotedSound);
                              Effect(DataGame::screamMaleSound);
                              persianKing->TurnOnEmoji(CharacterEmoji::Fearfull, 0);
                              // Ends the looped command animation begun in Step2, when the spear
                              // arrives and not at a fixed time.
                              persianKing->SetActionCharacter("Idle", true);
                            },
                            false);
                      })
      .InsertCallback(2.1f, [this] { humanSpearSparta->SetActionCharacter("Idle", true); })
      .Insert(2.1f, Move(Target(spear), {comrade.x + 1.5f, comrade.y, 0}, 0.5f))
      .InsertCallback(3.1f, [this] {
        humanPersianArcherLeft->TurnOnEmoji(CharacterEmoji::Angry, 0);
        humanPersianArcherRight->TurnOnEmoji(CharacterEmoji::Angry, 0);
      })
      .InsertCallback(3.6f, EndStep());
}

void Chap2Stage7::Shoot(HumanBow& archer, std::function<void()> onHit) {
  // The animation event fires after this call has returned, so the archer is kept as a Ref and
  // tested again then.
  engine::Ref<HumanBow> who(&archer);
  archer.SetActionCharacter("Bow_Attack", false)
      .OnEvent(*this, [this, who, onHit = std::move(onHit)](engine::TrackEntry, const engine::AnimationEvent&) {
        Effect(DataGame::hitSound);
        if (who) who->ShotLine(At(pointTargetArcherLeftAndRight), onHit, true);
      });
}

// Step5: both archers shoot the spearman; the end is called at once, so the result comes 2.5 s
// after this step begins.
void Chap2Stage7::ArchersShoot() {
  Effect(DataGame::archerSound);
  // Only the left archer's arrow carries the death; the right one adds blood, so two hits do not
  // start two deaths.
  Shoot(*humanPersianArcherLeft, [this] { DeathRoutine(*humanSpearSparta, DataGame::deadBoySound, 1.3f, BubbleOff::None); });
  Shoot(*humanPersianArcherRight, [this] { humanSpearSparta->ExploreBlood(1.3f); });
  ShowEnd();
}
