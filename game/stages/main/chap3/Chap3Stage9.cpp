/*
 * Plays the theft of a ring as a chain of steps. RunStep calls the method for stepAction, waits,
 * advances and starts itself again, while the step methods merely schedule sequences and animation
 * handlers that finish later. A step may end before its sequences do: the pacing of Step1 runs on
 * into the theft. King, creature and camera move in parallel sequences whose durations are matched
 * by hand, so changing one time means checking its partners. Positions carry over from step to
 * step, with the king to the left of the creature through theft, flight and final blow.
 */
#include "game/stages/main/chap3/Chap3Stage9.h"

#include "game/core/LevelManager.h"

STORYBET_REGISTER_COMPONENT(Chap3Stage9, "Chap3Stage9")

void Chap3Stage9::OnCreate() {
  Chap3StageBase::OnCreate();
  stepAction = StepAction::Step1;
}

void Chap3Stage9::OnStart() {
  if (king) king->SetChapStage(this);
  if (gollum) gollum->SetChapStage(this);
  StartRoutine(RunStep());
}

void Chap3Stage9::SetDataStart() {
  Chap3StageBase::SetDataStart();
  if (levelManager) levelManager->SetTextQuest(TypeTextQuest::WhoWon);
}

engine::Routine Chap3Stage9::RunStep() {
  // Set before the switch, because the empty steps clear it at once; setting it afterwards would
  // undo that.
  isRunningStep = true;
  switch (stepAction) {
    case StepAction::Step1: ThePacingGuard(); break;
    case StepAction::Step2: TheTheft(); break;
    case StepAction::Step3:
    case StepAction::Step4:
    case StepAction::Step5: isRunningStep = false; break;  // empty: the flight follows the theft at once
    case StepAction::Step6: TheChase(); break;
    case StepAction::Step7: TheVanishing(); break;
    case StepAction::Step8: TheKingsBlow(); break;
    default: break;  // past the last step: parked
  }
  co_await WaitForNextStep();
  stepAction = NextStep(stepAction);
  StartRoutine(RunStep());
}

// ---- the ring

engine::SpriteRenderer* Chap3Stage9::RingSprite() const {
  // The ring's own sprite is preferred, then one on a child. The result may be null, which
  // SetAlpha accepts.
  if (!ring) return nullptr;
  if (auto* s = ring->GetComponent<engine::SpriteRenderer>()) return s;
  return ring->GetComponentInChildren<engine::SpriteRenderer>();
}

void Chap3Stage9::Invisible(bool hidden) {
  king->SetHide(hidden);
  SetAlpha(RingSprite(), hidden ? 0.2f : 1);
}

// ---- the steps

// Step1: the creature paces to and fro beside its ring; the step ends at 5.6 s, the pacing goes on
// to 11.2 s.
void Chap3Stage9::ThePacingGuard() {
  gollum->SetActionCharacter("Look After", true);
  gollum->TurnOnEmoji(CharacterEmoji::Shy, 0);
  const float left = X(pointLeftRing);
  const float right = X(pointRightRing);
  // Starts one leg in a sequence of its own and returns the walk loop for the caller to stop. The
  // 0.8 s here must match the 0.8 s intervals below, or the sound and pose change before or after
  // the arrival. It does not turn the creature; the callback ending the previous leg has done
  // that.
  auto pace = [this](float x) {
    gollum->SetActionCharacter("Walk", true);
    engine::Ref<AudioPlayer> walk = Loop(DataGame::walkSound);
    GetSequence().Append(MoveX(*gollum, x, 0.8f));
    return walk;
  };
  // A shared holder, because one callback stores the player and a later one stops it. A Ref
  // captured directly would be copied now, while still empty.
  auto walk = std::make_shared<engine::Ref<AudioPlayer>>();
  GetSequence()
      .AppendInterval(2)
      .AppendCallback([pace, walk, left] { *walk = pace(left); })
      .AppendInterval(0.8f)
      .AppendCallback([this, walk] {
        StopSound(*walk);
        Face(*gollum, Side::Right);
        gollum->SetActionCharacter("Look After", true);
      })
      .AppendInterval(2)
      .AppendCallback([pace, walk, right] { *walk = pace(right); })
      .AppendInterval(0.8f)
      .AppendCallback([this, walk] {
        Face(*gollum, Side::Left);
        gollum->SetActionCharacter("Look After", true);
        // 2 + 0.8 + 2 + 0.8 = 5.6 s: the step ends here, but the sequence plays its second round.
        // Those 5.6 s fit within the king's 6 s limp in TheTheft.
        isRunningStep = false;
        StopSound(*walk);
      })
      .AppendInterval(2)
      .AppendCallback([pace, walk, left] { *walk = pace(left); })
      .AppendInterval(0.8f)
      .AppendCallback([this, walk] {
        Face(*gollum, Side::Right);
        gollum->SetActionCharacter("Look After", true);
        StopSound(*walk);
      })
      .AppendInterval(2)
      .AppendCallback([pace, walk, right] { *walk = pace(right); })
      .AppendInterval(0.8f)
      .AppendCallback([this, walk] {
        // No turn after the last leg, so the creature keeps facing right while the king comes from
        // the left.
        gollum->SetActionCharacter("Look After", true);
        StopSound(*walk);
      });
}

// Step2: the king limps in, stops and thinks, sneaks up behind the creature and takes the ring;
// the step ends when his bend completes.
void Chap3Stage9::TheTheft() {
  // Read before the ring is moved to the hand. With the ring at x 3 the king stops at 2.5.
  const float ringX = ring->transform().position().x;
  engine::Ref<AudioPlayer> walkHurt = Loop(DataGame::walkHurtSound);
  king->SetActionCharacter("Walk_Hurt", true);
  king->TurnOnEmoji(CharacterEmoji::Sad, 0);
  GetSequence()
      .Append(MoveX(*king, X(pointLeftRing) - 2.5f, 6))
      .AppendCallback([this, walkHurt] {
        king->SetActionCharacter("Idle", true);
        StopSound(walkHurt);
        king->TurnOnEmoji(CharacterEmoji::Check, 0);
        king->TurnOnEmoji(CharacterEmoji::Doubt, 2);
        king->TurnOnEmoji(CharacterEmoji::Smile, 4);
      })
      .AppendInterval(6)
      .AppendCallback([this] {
        // Slows only the animation; the pace over the ground comes from the 3 s of the move below.
        king->SetActionCharacter("Walk", true).SetTimeScale(0.5f);  // sneaking
        king->TurnOnEmoji(CharacterEmoji::QuintingTongue, 0);
      })
      .Append(MoveX(*king, ringX - 0.5f, 3))
      .AppendCallback([this] {
        engine::TrackEntry bend = king->SetActionCharacter("Bend_Down", false);
        // The ring changes hands at the animation's event, mid-bend, while the step waits for the
        // whole bend to complete.
        bend.OnEvent(*this, [this](engine::TrackEntry, const engine::AnimationEvent&) {
          ring->SetParent(handKing.get(), true);
          // Zeroed after the reparenting, so the ring sits exactly on the hand and travels with
          // it.
          ring->transform().SetLocalPosition({0, 0, 0});
        });
        bend.OnComplete(*this, [this](engine::TrackEntry) { isRunningStep = false; });
      });
}

// Step6: the king flees, the creature screams and gives chase with the camera; the question at 5 s.
void Chap3Stage9::TheChase() {
  const float out = X(pointOutScreen);
  king->SetActionCharacter("Run", true);
  Face(*king, Side::Left);
  engine::Ref<AudioPlayer> run = Loop(DataGame::runSound);
  GetSequence().Append(MoveX(*king, out, 5)).AppendCallback([this] { king->SetActionCharacter("Idle", true); });
  gollum->TurnOnEmoji(CharacterEmoji::Fearfull, 0);
  // The creature starts 1 s late and runs for 4 s, so it arrives with the king at 5 s. The flight
  // goes left, so + 3 keeps it behind: with out at -10 the king stops at -10 and the creature at
  // -7.
  engine::Sequence chase = GetSequence().AppendInterval(1).AppendCallback([this] {
    Effect(DataGame::screamMaleSound);
    Face(*gollum, Side::Left);
    gollum->SetActionCharacter("Run", true);
    gollum->TurnOnEmoji(CharacterEmoji::Angry, 0);
  });
  chase.Append(MoveX(*gollum, out + 3, 4));
  // Join runs the camera alongside the creature's move; without a camera the chase still plays.
  if (engine::Camera* camera = cameraGame.get()) chase.Join(MoveX(camera->object(), out + 3, 4));
  chase.AppendCallback([this, run] {
    StopSound(run);
    gollum->SetActionCharacter("Idle", true);
    QuestionStep();
  });
}

// Step7, after Play: the king runs on, raises the ring and vanishes; the creature kicks at the
// empty air and looks around (ends 3 s after the kick).
void Chap3Stage9::TheVanishing() {
  const float out = X(pointOutScreen2);
  king->SetActionCharacter("Run", true);
  Face(*king, Side::Left);
  engine::Ref<AudioPlayer> run = Loop(DataGame::runSound);
  // The king arrives at 2.8 s and vanishes at 3.2 s. The creature arrives at 3 s and kicks at
  // once, so he fades 0.2 s after the kick begins.
  GetSequence()
      .Append(MoveX(*king, out, 2.8f))
      .AppendCallback([this] {
        Face(*king, Side::Right);
        king->SetActionCharacter("Hand_Up", true);
      })
      .AppendInterval(0.4f)
      .AppendCallback([this] { Invisible(true); });
  Face(*gollum, Side::Left);
  gollum->SetActionCharacter("Run", true);
  gollum->TurnOnEmoji(CharacterEmoji::Angry, 0);
  engine::Sequence chase = GetSequence().Append(MoveX(*gollum, out + 0.7f, 3));
  if (engine::Camera* camera = cameraGame.get()) chase.Join(MoveX(camera->object(), out + 0.7f, 3));
  chase.AppendCallback([this, run] {
    StopSound(run);
    Effect(DataGame::hitSound);
    gollum->SetActionCharacter("Kick", false).OnComplete(*this, [this](engine::TrackEntry) {
      gollum->SetActionCharacter("Idle", true);
      gollum->TurnOnEmoji(CharacterEmoji::Alarm, 0);
      // Starts when the kick completes and turns right, left, right. The creature ends with its
      // back to the king, who stands 0.7 to its left.
      GetSequence()
          .AppendInterval(1)
          .AppendCallback([this] { Face(*gollum, Side::Right); })
          .AppendInterval(1)
          .AppendCallback([this] { Face(*gollum, Side::Left); })
          .AppendInterval(1)
          .AppendCallback([this] {
            Face(*gollum, Side::Right);
            isRunningStep = false;
          });
    });
  });
}

// Step8: the king reappears and strikes the creature dead; ShowEnd when the knock-back lands. The
// step never ends by itself.
void Chap3Stage9::TheKingsBlow() {
  // Undoes the hiding of TheVanishing for king and ring before the blow is seen.
  Invisible(false);
  engine::TrackEntry blow = king->SetActionCharacter("Attack", false);
  king->AddActionCharacter("Idle", true, 0);
  Effect(DataGame::kickSound);
  blow.OnEvent(*this, [this](engine::TrackEntry, const engine::AnimationEvent&) {
    DeathRoutine(*gollum);
    // ShowEnd is appended to the knock-back's own sequence, so the result waits until the body has
    // landed.
    KnockBack(*gollum, 1.6f, 2, 0.5f, 3.6f, 1, 0.5f).AppendCallback([this] { ShowEnd(); });
  });
}
