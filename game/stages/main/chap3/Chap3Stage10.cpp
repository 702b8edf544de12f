/*
 * Plays the ring's story on top of DragonShieldStage, which supplies the shield scene and the
 * take-off. RunStep picks a method by stepAction, waits for the step to finish and then starts
 * itself for the next one. The flight reports each path point to CallMovedDragon, which hides the
 * men on the way and hands over to TheSearch on landing. The search leaves the dragon at
 * pointMoveDragon, and the final blow takes its positions from that same marker, so the two steps
 * have to agree on it.
 */
#include "game/stages/main/chap3/Chap3Stage10.h"

#include "engine/tween/Tweens.h"
#include "game/core/LevelManager.h"

STORYBET_REGISTER_COMPONENT(Chap3Stage10, "Chap3Stage10")

void Chap3Stage10::OnCreate() {
  DragonShieldStage::OnCreate();
  stepAction = StepAction::Step1;
}

void Chap3Stage10::OnStart() {
  DragonShieldStage::OnStart();
  TakeCast(king, dragon, humanSword, normalShieldMan, humanNormal1, humanNormal2);
  StartRoutine(RunStep());
}

void Chap3Stage10::SetDataStart() {
  DragonShieldStage::SetDataStart();
  if (levelManager) levelManager->SetTextQuest(TypeTextQuest::WhoWon);
}

engine::Routine Chap3Stage10::RunStep() {
  isRunningStep = true;
  switch (stepAction) {
    case StepAction::Step1: MarchAndShield(); break;
    case StepAction::Step2: isRunningStep = false; break;  // empty
    // The base class flies the path; the lambda brings each point index back to this stage.
    case StepAction::Step3: TakeOff([this](int point) { CallMovedDragon(point); }); break;  // no fire this time
    case StepAction::Step4: TheInvisibleBlow(); break;
    default: break;  // past the last step: parked
  }
  co_await WaitForNextStep();
  stepAction = NextStep(stepAction);
  StartRoutine(RunStep());
}

void Chap3Stage10::HideMen(bool hidden) {
  for (CharacterBase* man : Men()) man->SetHide(hidden);
}

// Step3, after Play: the dragon flies its path without fire; the king's ring hides the men at the
// fire point, and the search follows the landing (the step ends with it).
void Chap3Stage10::CallMovedDragon(int point) {
  // Tested before the last point, so the path needs at least three points: with two, index 1 would
  // take this branch and the search would not start. With five, the men vanish at 1 and the dragon
  // lands at 4.
  if (point == 1) {
    king->SetActionCharacter("Hand_Up", true);
    After(0.4f, [this] {
      SetAlpha(ring.get(), 0.2f);
      HideMen(true);
      dragon->TurnOnEmoji(CharacterEmoji::Alarm, 0);
    });
  } else if (point + 1 == static_cast<int>(pointsDragon.size())) {
    dragon->SetActionCharacter(DragonScript::flyEndAnim, false);
    dragon->AddActionCharacter(DragonScript::idleAnim, true, 0);
    Face(*dragon, Side::Right);
    StopSound(flyDragonSound);
    StopSound(fireDragonSound);
    TheSearch();
  }
}

// The landed dragon walks back to look, roars, wonders and walks forward again (11.5 s).
void Chap3Stage10::TheSearch() {
  // The player is created in a later callback, but the lambdas copy their captures now. The shared
  // holder lets them all see the player once it exists.
  auto walk = std::make_shared<engine::Ref<AudioPlayer>>();
  // Timeline: wait 1 s, walk back 2 s, roar 1.5 s, wonder 1 s, walk forward 5 s, rest 1 s.
  GetSequence()
      .AppendInterval(1)
      .AppendCallback([this, walk] {
        dragon->SetActionCharacter(DragonScript::walkAnim, true);
        *walk = Loop(DataGame::walkSound);
        Face(*dragon, Side::Left);
      })
      .Append(MoveX(*dragon, X(pointMoveDragonBackCheck), 2))
      .AppendCallback([this, walk] {
        // Paused, not stopped, because the walk forward resumes this same player.
        if (*walk) (*walk)->Pause();
        dragon->SetActionCharacter(DragonScript::groundStartAnim, false);
        dragon->AddActionCharacter(DragonScript::groundAttackAnim, true, 0);
        Effect(DataGame::dragonRoarSound);
      })
      .AppendInterval(1.5f)
      .AppendCallback([this] {
        dragon->AddActionCharacter(DragonScript::idleAnim, true, 0);
        dragon->TurnOnEmoji(CharacterEmoji::Doubt, 0.5f);
      })
      .AppendInterval(1)
      .AppendCallback([this, walk] {
        Face(*dragon, Side::Right);
        dragon->SetActionCharacter(DragonScript::walkAnim, true);
        if (*walk) (*walk)->UnPause();
      })
      .Append(MoveX(*dragon, X(pointMoveDragon), 5))
      .AppendCallback([this, walk] {
        // Left paused: the result check stops every looped sound.
        if (*walk) (*walk)->Pause();
        dragon->SetActionCharacter(DragonScript::idleAnim, true);
      })
      .AppendInterval(1)
      .AppendCallback(EndStep());
}

// Step4: the invisible swordsman sneaks up and slays the dragon; the men cheer, the ring shines and
// two more men run in. The step never ends by itself.
void Chap3Stage10::TheInvisibleBlow() {
  humanSword->SetHide(true);
  // Half speed turns the walk into a sneak.
  humanSword->SetActionCharacter("Walk", true).SetTimeScale(0.5f);
  // Stops 2 units left of where the search left the dragon: with the marker at 6, he strikes from
  // 4.
  GetSequence().Append(MoveX(*humanSword, X(pointMoveDragon) - 2, 2)).AppendCallback([this] {
    Effect(DataGame::slashSound);
    engine::TrackEntry slash = humanSword->SetActionCharacter("Slash", false);
    // The blow lands on the clip's own event, not on a timer. The handler does not look at which
    // event it was, so each event in the Slash clip would run the death.
    slash.OnEvent(*this, [this](engine::TrackEntry, const engine::AnimationEvent&) {
      humanSword->SetHide(false);
      DeathRoutine(*dragon, DataGame::dragonDeadSound);
      // The hop is relative to where the dragon stands: from 6 it comes down at 7, at the same
      // height.
      const engine::Vec3 at = dragon->transform().position();
      GetSequence().Append(engine::Tweens::Jump(engine::Ref<engine::Object>(dragon->object()), {at.x + 1, at.y, at.z}, 0.2f, 1, 0.2f)
                               .SetEase(engine::Ease::Linear));
    });
    // The cheering waits for the whole slash clip, so ShowEnd depends on that clip running to its
    // end.
    slash.OnComplete(*this, [this](engine::TrackEntry) {
      for (CharacterBase* man : Men()) man->SetActionCharacter("Win", true);
      Effect(DataGame::laughSound);
      for (CharacterBase* man : Men()) man->TurnOnEmoji(CharacterEmoji::Party, 0);
      SetAlpha(ring.get(), 1);
      HideMen(false);
      engine::Ref<AudioPlayer> run = Loop(DataGame::runSound);
      humanNormal1->SetActionCharacter("Run", true);
      humanNormal2->SetActionCharacter("Run", true);
      // One move of the parent carries both men; they play their own run clips. With the marker at
      // 6 the group stops at 8, beyond the dragon.
      GetSequence().Append(MoveX(groupCharacterNormalHuman, X(pointMoveDragon) + 2, 2)).AppendCallback([this, run] {
        StopSound(run);
        for (HumanNormal* man : {humanNormal1.get(), humanNormal2.get()}) {
          man->SetActionCharacter("Win", true);
          man->TurnOnEmoji(CharacterEmoji::Party, 0);
        }
        ShowEnd();
      });
    });
  });
}
