/*
 * Stages a leader, four swordsmen and a bomb thrower as a chain of steps run by RunStep. Leap and
 * Bomb are independent schedules: nothing checks that a bomb meets its man, so the times passed to
 * the two must be tuned together. Steps that end on a bomb pass EndStep() as its landing callback,
 * and the others clear isRunningStep themselves, ask the question or show the end. The fourth
 * swordsman's position and facing at the end of Step4 carry over into Step6.
 */
#include "game/stages/main/chap2/Chap2Stage6.h"

#include <memory>
#include <utility>

#include "engine/tween/Tweens.h"
#include "game/core/LevelManager.h"

STORYBET_REGISTER_COMPONENT(Chap2Stage6, "Chap2Stage6")

using engine::Tweens::Jump;
using engine::Tweens::MoveX;
using engine::Tweens::MoveY;

void Chap2Stage6::OnCreate() {
  ChapStageBase::OnCreate();
  stepAction = StepAction::Step1;
}

void Chap2Stage6::OnStart() {
  ChapStageBase::OnStart();
  TakeCast(humanSwordSparta1, humanSwordSparta2, humanSwordSparta3, humanSwordSparta4, humanKingSparta, persianBomb);
  StartRoutine(RunStep());
}

void Chap2Stage6::SetDataStart() {
  ChapStageBase::SetDataStart();
  if (levelManager) levelManager->SetTextQuest(TypeTextQuest::WhoDieFirst);
}

engine::Routine Chap2Stage6::RunStep() {
  isRunningStep = true;
  switch (stepAction) {
    case StepAction::Step1: ArriveBelowTheHeight(); break;
    case StepAction::Step2: FirstLeap(); break;
    case StepAction::Step3: SecondAndThirdLeaps(); break;
    case StepAction::Step4: GoBehind(); break;
    case StepAction::Step5: Taunts(); break;
    case StepAction::Step6: ClimbAndSlash(); break;
    case StepAction::Step7:  // nothing: parked here until the end
    default: break;
  }
  co_await WaitForNextStep();
  stepAction = NextStep(stepAction);
  StartRoutine(RunStep());
}

// ---- the story's beats

void Chap2Stage6::Leap(HumanSwordSparta& leaper, float runUp) {
  // The callbacks fire after Leap has returned, so they hold a Ref and test it before use instead
  // of relying on the plain reference.
  engine::Ref<HumanSwordSparta> who(&leaper);
  const float takeOff = At(pointMoveStartJump).x;
  const engine::Vec3 landing = At(pointMoveStep2);
  // The run-up's step sound, kept for the take-off.
  auto run = std::make_shared<engine::Ref<AudioPlayer>>();
  // All times count from the call. With runUp = 1 he runs from 1 to 2 s and flies from 2 to 2.5 s.
  // Both callbacks share the sound handle through a pointer, because it's filled only when the
  // first one fires; a plain copy taken here would still be empty.
  GetSequence()
      .InsertCallback(runUp,
                      [who, run] {
                        *run = Loop(DataGame::runSound);
                        if (who) who->SetActionCharacter("Run", true);
                      })
      .Insert(runUp, MoveX(Target(leaper), takeOff, 1))
      .InsertCallback(runUp + 1,
                      [who, run] {
                        // Comes before the test of the leaper, so the run sound stops even if he
                        // has gone.
                        StopSound(*run);
                        Effect(DataGame::jump2Sound);
                        if (!who) return;
                        who->SetActionCharacter("Jump_Start", false);
                        who->AddActionCharacter("Jump_Up", true, 0);
                      })
      .Insert(runUp + 1, Jump(Target(leaper), landing, 1, 1, 0.5f))
      .InsertCallback(runUp + 1.5f, [who] {
        if (who) who->SetActionCharacter("Jump_Start", false);
      });
}

void Chap2Stage6::Bomb(HumanSwordSparta& victim, float at, std::function<void()> onLanded) {
  engine::Ref<HumanSwordSparta> who(&victim);
  // onLanded is held by value at each level of nesting, since Bomb's own parameter no longer
  // exists when the timer, the throw and the landing come round.
  After(at, [this, who, onLanded = std::move(onLanded)] {
    OnceThenIdle(*persianBomb, "Attack", [this, who, onLanded] {
      // The target is the point where Leap sets its man down. The flight begins in the callback
      // given to the Attack, so the bomb lands later than `at` by the wind-up and the flight.
      persianBomb->Shot(pointMoveStep2.get(), [who, onLanded] {
        if (who) {  // a bomb leaves no blood
          who->SetActionCharacter("Fall", false);
          who->AddActionCharacter("Dead", true, 0);
          who->HandleDestroy();
        }
        // Outside the test of the victim: the cry and onLanded run even if he has gone, so a step
        // waiting on this bomb still ends.
        Effect(DataGame::deadBoySound);
        // Calling an empty std::function throws, and Step3 passes an empty one for its first bomb.
        if (onLanded) onLanded();
      });
    });
  });
}

// ---- the steps

// Step1: the king and his four swordsmen walk in below the height (5 s).
void Chap2Stage6::ArriveBelowTheHeight() {
  persianBomb->SetActionCharacter("Idle", true);
  // The order gives the places in the line: the king is fourth and humanSwordSparta4 brings up the
  // rear.
  CharacterBase* const party[] = {humanSwordSparta1.get(), humanSwordSparta2.get(), humanSwordSparta3.get(),
                                  humanKingSparta.get(), humanSwordSparta4.get()};
  for (CharacterBase* c : party) c->SetActionCharacter("Walk", true);
  engine::Ref<AudioPlayer> walk = Loop(DataGame::walkSound);
  const float x = At(pointMoveInSceneStep1).x;
  engine::Sequence s = GetSequence();
  // All five moves are inserted at 0 and run side by side. With the marker at x = 0 they stop at
  // 0, -1.4, -2.8, -4.2 and -5.6. The callback appended after them fires when they are done, at 5
  // s.
  for (int i = 0; i < 5; ++i) s.Insert(0, MoveX(Target(*party[i]), x - 1.4f * static_cast<float>(i), 5));
  s.AppendCallback([this, walk] {
    PlayLooped({humanSwordSparta1.get(), humanSwordSparta2.get(), humanSwordSparta3.get(), humanKingSparta.get(),
                humanSwordSparta4.get()},
               "Idle");
    isRunningStep = false;
    StopSound(walk);
  });
}

// Step2: at the king's order the first swordsman leaps and is bombed (ends when the bomb lands).
void Chap2Stage6::FirstLeap() {
  Talk();
  humanKingSparta->SetActionCharacter("Command", false);
  humanKingSparta->AddActionCharacter("Idle", true, 0);
  // The bubble gains a dot at 0, 0.6 and 1.2 s; by the last one the swordsman is already running,
  // as his run-up starts at 1 s.
  humanKingSparta->SetTextVoice(".", 3, 0, kBubbleWidth, kBubbleHeight);
  After(0.6f, [this] { humanKingSparta->SetTextVoice("..", 3, 0, kBubbleWidth, kBubbleHeight); });
  After(1.2f, [this] { humanKingSparta->SetTextVoice("...", 3, 0, kBubbleWidth, kBubbleHeight); });
  Leap(*humanSwordSparta1, 1);
  // The throw begins at 2.16 s, 0.34 s before he lands at 2.5 s. A change to the run-up above
  // needs the same change here.
  Bomb(*humanSwordSparta1, 2.16f, EndStep());
}

// Step3: the second and the third leap and are bombed (ends when the third bomb lands).
void Chap2Stage6::SecondAndThirdLeaps() {
  humanSwordSparta2->SetEmoji(CharacterEmoji::Expressionless, 2, 0);
  humanSwordSparta3->SetEmoji(CharacterEmoji::Expressionless, 2, 0);
  Leap(*humanSwordSparta2, 1);
  // The empty callback keeps this bomb from ending the step; the third man's does that.
  Bomb(*humanSwordSparta2, 2.16f, {});
  Leap(*humanSwordSparta3, 1.5f);
  // His run-up starts at 1.5 s, so he lands at 3 s, 0.44 s after this throw begins.
  Bomb(*humanSwordSparta3, 2.56f, EndStep());
}

// Step4: the king sends the fourth swordsman behind the height; he walks off left (3 s).
void Chap2Stage6::GoBehind() {
  humanKingSparta->SetTextVoice("Go Behind", 2, 0, kBubbleWidth, kBubbleHeight);
  Talk();
  Face(*humanKingSparta, Side::Left);
  humanSwordSparta4->SetEmoji(CharacterEmoji::QuintingTongue, 2, 0);
  persianBomb->TurnOnEmoji(CharacterEmoji::Smirk, 0);
  auto walk = std::make_shared<engine::Ref<AudioPlayer>>();
  const float out = At(pointMoveOutLeftScreen).x;
  // The first 2 s leave time for the order and the emoji; the walk then takes 1 s. The sound
  // handle is shared between the callbacks in the same way as in Leap.
  GetSequence()
      .InsertCallback(2,
                      [this, walk] {
                        Face(*humanSwordSparta4, Side::Left);
                        humanSwordSparta4->SetActionCharacter("Walk", true);
                        *walk = Loop(DataGame::walkSound, {.volume = 0.25f});
                      })
      .Insert(2, MoveX(Target(*humanSwordSparta4), out, 1))
      .InsertCallback(3, [this, walk] {
        StopSound(*walk);
        isRunningStep = false;
      });
}

// Step5: king and bomber call each other out; the question at 1.5 s.
void Chap2Stage6::Taunts() {
  // Step4 left the king facing left, so he has to be turned back towards the bomber.
  Face(*humanKingSparta, Side::Right);
  humanKingSparta->SetActionCharacter("Command", true);
  humanKingSparta->TurnOnTextVoice("Come here", 0, kBubbleWidth, kBubbleHeight);
  Talk();
  After(1, [this] {
    Talk();
    persianBomb->TurnOnTextVoice("Come here", 0, kBubbleWidth, kBubbleHeight);
    persianBomb->SetActionCharacter("Command", true);
  });
  After(1.5f, [this] { QuestionStep(); });
}

// Step6, after Play: the fourth swordsman comes in from the right, climbs the height behind the
// bomber and slashes him dead; the end follows the blow.
void Chap2Stage6::ClimbAndSlash() {
  HumanSwordSparta& climber = *humanSwordSparta4;
  const engine::Vec3 bomber = persianBomb->transform().position();
  // He was left at the left edge by Step4, so he is moved across before the walk is queued. He
  // still faces left from that step, which suits an entrance from the right.
  climber.transform().SetPosition(At(pointRightMoveInScreen));
  climber.SetActionCharacter("Walk", true);
  // The walk takes 2 s, the climb 1 s and the approach 1 s. With the bomber at (3, 5) he climbs to
  // y = 4, is set on y = 5, and stops at x = 3.5, just behind him.
  GetSequence()
      .Append(MoveX(Target(climber), At(pointMoveInScreenRight).x, 2))
      .AppendCallback([this] { humanSwordSparta4->SetActionCharacter("Climb", true); })
      .Append(MoveY(Target(climber), bomber.y - 1, 1))
      .AppendCallback([this] {
        engine::Transform& t = humanSwordSparta4->transform();
        // Lifts him the last unit onto the bomber's level while keeping the x he climbed at.
        t.SetPosition({t.position().x, persianBomb->transform().position().y, 0});
        humanSwordSparta4->SetActionCharacter("Walk", true);
      })
      .Append(MoveX(Target(climber), bomber.x + 0.5f, 1))
      .AppendCallback([this] {
        Effect(DataGame::slashSound);
        engine::TrackEntry slash = OnceThenIdle(*humanSwordSparta4, "Slash", [this] { DeathRoutine(*persianBomb, DataGame::deadBoySound, 1.3f, BubbleOff::None); });
        // Attached to the same Slash entry whose callback kills the bomber, so the cheering and
        // the end wait for the slash animation to complete.
        slash.OnComplete(*this, [this](engine::TrackEntry) {
          humanKingSparta->SetActionCharacter("Win", true);
          humanKingSparta->TurnOnEmoji(CharacterEmoji::QuintingTongue, 0);
          humanSwordSparta4->TurnOnEmoji(CharacterEmoji::QuintingTongue, 0);
          ShowEnd();
        });
      });
}
