/*
 * Plays the pit scenes as timed steps: each method starts its tweens, timers and animation
 * callbacks and returns at once. A step is over only when a later callback clears isRunningStep or
 * runs EndStep(); the arrival scene opens the question instead. The scenes share the monster, the
 * archer and the pit's marks, so a change to one mark shifts several of them.
 */
#include "game/stages/main/chap1/PitStage.h"

#include "engine/tween/Tweens.h"
#include "game/core/DataGame.h"

void PitStage::JumpStart(CharacterBase& jumper) {
  jumper.SetActionCharacter("Jump_Start", false);
  jumper.AddActionCharacter("Jump_Up", true, 0);
  Effect(DataGame::jump2Sound);
  Effect(DataGame::hitSound, {.delay = 0.14f});
}

void PitStage::FirstManWalksToPit() {
  monter->TurnOnEmoji(CharacterEmoji::Smile, 0);
  humanBow->TurnOnEmoji(CharacterEmoji::Smile, 0);
  humanNormal1->TurnOnEmoji(CharacterEmoji::Love, 0);
  WalkToX(*humanNormal1, At(targetMoveBeforePit).x, 6, [this] {
    monter->TurnOffEmoji(true);
    humanBow->TurnOffEmoji(true);
    StopLoops();
    humanNormal1->TurnOnEmoji(CharacterEmoji::Angry, 0);
  });
  // The scream starts half a second before the 6 s walk ends. The step runs to 7 s, which leaves
  // one second at the edge with the angry face before the jump.
  After(5.5f, [this] {
    humanPrincess->SetActionCharacter("Scare", true);
    humanPrincess->TurnOnEmoji(CharacterEmoji::Fear, 0);
    Effect(DataGame::screamWomenSound);
  });
  After(7, EndStep());
}

void PitStage::FirstManJumpsIntoTrap() {
  JumpStart(*humanNormal1);
  const engine::Vec3 from = humanNormal1->transform().position();
  const engine::Vec3 trap = At(targetMoveTrap);
  // Only x and y come from the trap mark; the man keeps his own z, so his depth among the figures
  // does not change in the air.
  GetSequence()
      .Append(engine::Tweens::Jump(Target(*humanNormal1), {trap.x, trap.y, from.z}, 4, 1, 0.7f).SetEase(engine::Ease::InSine))
      .AppendCallback([this] {
        monter->SetEmoji(CharacterEmoji::Laugh, 1, 0);
        // The step waits for the animation entry that the death routine returns, not for the
        // landing, so the next man does not start during the fall.
        DeathRoutine(*humanNormal1).OnComplete(*this, [this](engine::TrackEntry) { isRunningStep = false; });
      });
}

void PitStage::SecondManJumpsThePit() {
  const engine::Vec3 after = At(targetMoveAfterPit);
  const float trapY = At(targetMoveTrap).y;
  engine::Ref<engine::Object> man = Target(*humanNormal2);
  WalkToX(*humanNormal2, At(targetMoveBeforePit).x, 4,
          [this] {
            StopLoops();
            humanNormal2->TurnOnEmoji(CharacterEmoji::Angry, 0);
            JumpStart(*humanNormal2);
          },
          Run());
  const float z = humanNormal2->transform().position().z;
  // This sequence and the walk above are separate timelines started together, so its absolute
  // times must fit the walk's 4 s. The jump starts at 4.1 and lasts 1 s, the drop starts at 5.1
  // and lasts 0.35 s, and the death comes at 5.45. If the walk is made longer, every one of these
  // times has to move with it.
  GetSequence()
      .Insert(4.1f, engine::Tweens::Jump(man, {after.x, after.y, z}, 4, 1, 1).SetEase(engine::Ease::InSine))
      .InsertCallback(5.1f, [this] { humanNormal2->SetActionCharacter("Jump_Down", true); })
      .Insert(5.1f, engine::Tweens::MoveY(man, trapY, 0.35f))
      .InsertCallback(5.45f, [this] {
        monter->SetEmoji(CharacterEmoji::Laugh, 1, 0);
        DeathRoutine(*humanNormal2).OnComplete(*this, [this](engine::TrackEntry) { isRunningStep = false; });
      });
}

void PitStage::ThirdManLaysThePlank(float walkSeconds, bool kickLooped) {
  humanNormal3->TurnOnEmoji(CharacterEmoji::Angry, 0);
  Loop(DataGame::runSound);
  humanNormal3->SetActionCharacter("Run", true);
  const engine::Vec3 before = At(targetMoveBeforePit);
  const float afterX = At(targetMoveAfterPit).x;
  engine::Ref<engine::Object> man = Target(*humanNormal3);
  // Absolute time in the sequence below: the run takes 4 s, the crossing starts at 4.3, and the
  // blow falls when it ends. With walkSeconds = 2 that is 6.3 s.
  const float attackAt = 4.3f + walkSeconds;
  GetSequence()
      .Append(engine::Tweens::MoveX(man, before.x, 4))
      .AppendCallback([this, before] {
        StopLoops();
        engine::Object* plank = lineOjHumanNormal3.get();
        if (plank) {
          // The plank is the man's child until now; under the stage it stays put while he walks on
          // across it.
          plank->transform().SetParent(&transform());
          engine::Ref<engine::Object> laid(plank);
          // A sequence of its own, so the main one does not wait for it. It turns the plank flat
          // in 0.2 s and is done at 4.2 s, just before the crossing starts at 4.3.
          GetSequence()
              .Append(engine::Tweens::Rotate(laid, engine::Vec3{0, 0, 0}, 0.2f))
              .AppendCallback([laid, before] {
                if (!laid) return;
                laid->transform().SetEulerAngles({0, 0, 0});
                laid->transform().SetPosition({before.x + 0.5f, before.y, before.z});
              });
        }
        humanNormal3->SetActionCharacter("Bend_Down", false);
        humanNormal3->SetActionCharacter("BalanceWalk", true);
      })
      .Insert(4.3f, engine::Tweens::MoveX(man, afterX - 0.5f, walkSeconds))
      .InsertCallback(attackAt, [this, kickLooped] {
        humanNormal3->SetActionCharacter("Kick", kickLooped);
        // The death hangs on the event inside the monster's attack animation, not on a fixed time,
        // so it stays in step with the blow if the animation changes.
        monter->SetActionCharacter("Attack", false).OnEvent(*this, [this](engine::TrackEntry, const engine::AnimationEvent&) {
          Effect(DataGame::kickSound);
          monter->TurnOnEmoji(CharacterEmoji::Smirk, 0);
          DeathRoutine(*humanNormal3);
          isRunningStep = false;
        });
        monter->AddActionCharacter("Idle", true, 0);
      });
}

void PitStage::RunInAndAsk(std::initializer_list<std::pair<CharacterBase*, float>> runners) {
  Loop(DataGame::runSound);
  engine::Sequence run = GetSequence();
  // The callback runs after the caller's initializer list is gone, so the runners are copied here
  // as Refs and tested again on arrival.
  std::vector<engine::Ref<CharacterBase>> arrived;
  bool first = true;
  for (auto [runner, x] : runners) {
    runner->SetActionCharacter("Run", true);
    engine::Tween move = engine::Tweens::MoveX(Target(*runner), x, 2);
    // The first move is appended and the others join it, so three runners need 2 s together and
    // not 6 s one after another.
    if (first) run.Append(move);
    else run.Join(move);
    first = false;
    arrived.emplace_back(runner);
  }
  run.AppendCallback([this, arrived] {
    StopLoops();
    for (const engine::Ref<CharacterBase>& runner : arrived)
      if (runner) runner->SetActionCharacter("Idle", true);
    QuestionStep();
  });
}

void PitStage::BigManAndMonsterKillEachOther(CharacterBase& bigMan, float bigOffset, bool attackLooped) {
  Loop(DataGame::runSound);
  bigMan.SetActionCharacter("Run", true);
  monter->SetActionCharacter("Run", true);
  // The monster stops at x and the big man at x + bigOffset: with x = 5 and an offset of -2 he
  // halts at 3, two units to the left of it.
  const float x = At(targetMoveToCenterBigHumanAndMonter).x;
  engine::Ref<CharacterBase> big(&bigMan);
  GetSequence()
      .Append(engine::Tweens::MoveX(Target(bigMan), x + bigOffset, 1))
      .Join(engine::Tweens::MoveX(Target(*monter), x, 1))
      .AppendCallback([this, big, attackLooped] {
        if (!big) return;
        StopLoops();
        Effect(DataGame::kickSound);
        // Each attacks, falls and lies dead, and blinks out.
        auto attackAndFall = [attackLooped](CharacterBase& fighter) {
          // The entry of the attack itself is kept before the fall and the death are queued behind
          // it, because the blow's event is listened for on that entry.
          engine::TrackEntry attack = fighter.SetActionCharacter("Attack", attackLooped);
          fighter.AddActionCharacter("Fall", false, 0);
          fighter.AddActionCharacter("Dead", true, 0);
          fighter.HandleDestroy();
          return attack;
        };
        engine::TrackEntry blow = attackAndFall(*big);
        attackAndFall(*monter);
        // Only the big man's attack is listened to. His blow draws blood from both fighters and
        // starts the one-second wait that ends the step.
        blow.OnEvent(*this, [this, big](engine::TrackEntry, const engine::AnimationEvent&) {
          Effect(DataGame::deadBoySound);
          if (big) big->ExploreBlood(1.3f);
          monter->ExploreBlood(1.3f);
          monter->TurnOffEmoji(true);
          humanSword->SetEmoji(CharacterEmoji::Angry, 2, 0);
          After(1, EndStep());
        });
      });
}
