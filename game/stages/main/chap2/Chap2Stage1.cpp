/*
 * Plays the scene as a chain of steps driven by a coroutine: each pass starts one scene, waits,
 * advances stepAction and launches the next pass. The scenes only schedule tweens and callbacks,
 * and most of them end by clearing isRunningStep. The walk, talk and run sounds are players made
 * in one step, then paused and resumed in later ones, so the steps depend on their order. The
 * places taken up at the pit in the sixth step also fix how the final kick pushes the three
 * victims along.
 */
#include "game/stages/main/chap2/Chap2Stage1.h"

#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/tween/Tweens.h"
#include "game/core/LevelManager.h"

STORYBET_REGISTER_COMPONENT(Chap2Stage1, "Chap2Stage1")

void Chap2Stage1::OnCreate() {
  ChapStageBase::OnCreate();
  stepAction = StepAction::Step1;
}

void Chap2Stage1::OnStart() {
  ChapStageBase::OnStart();
  // The seven of the walk; the carriers take no part in the stage's bookkeeping.
  for (CharacterBase* c : Walkers())
    if (c) c->SetChapStage(this);
  StartRoutine(RunStep());
}

void Chap2Stage1::SetDataStart() {
  ChapStageBase::SetDataStart();
  if (levelManager) levelManager->SetTextQuest(TypeTextQuest::WhoWon);
}

engine::Routine Chap2Stage1::RunStep() {
  // Set before the switch because an empty step clears it right there; setting it afterwards would
  // overwrite that.
  isRunningStep = true;
  switch (stepAction) {
    case StepAction::Step1: PartiesWalkIn(); break;
    case StepAction::Step2: isRunningStep = false; break;  // empty
    case StepAction::Step3: FirstDemand(); break;
    case StepAction::Step4: TributeIsBrought(); break;
    case StepAction::Step5: SecondDemand(); break;
    case StepAction::Step6: EveryoneToThePit(); break;
    case StepAction::Step7: ThisIsSparta(); break;
    default: break;  // past the last step: parked
  }
  co_await WaitForNextStep();
  stepAction = NextStep(stepAction);
  StartRoutine(RunStep());
}

// Step1: the king's party walks in while the tower scrolls by; the emissary's party meets them
// (ends at 13 s).
void Chap2Stage1::PartiesWalkIn() {
  soundWalk = Loop(DataGame::walkSound);
  for (CharacterBase* c : Walkers()) c->SetActionCharacter("Walk", true);
  // All the moods are scheduled now, the second argument being the delay in seconds. The last one
  // starts at 8.5 s, ahead of the angry and fearful faces at 12 s.
  kingSparta->TurnOnEmoji(CharacterEmoji::Smile, 0);
  kingSparta->TurnOnEmoji(CharacterEmoji::Love, 2.5f);
  kingSparta->TurnOnEmoji(CharacterEmoji::Laugh, 5);
  kingSparta->TurnOnEmoji(CharacterEmoji::Smile, 8);
  queenSparta->TurnOnEmoji(CharacterEmoji::Smile, 0);
  queenSparta->TurnOnEmoji(CharacterEmoji::Laugh, 3);
  queenSparta->TurnOnEmoji(CharacterEmoji::Love, 6);
  queenSparta->TurnOnEmoji(CharacterEmoji::Smile, 8.5f);
  emissary->TurnOnEmoji(CharacterEmoji::Smirk, 0);

  // Each party stands in a row 1.5 units apart behind its leader. With kingX = 0 the queen stops
  // at -1.5 and the guards at -3 and -4.5; the emissary's guards line up the other way, to his
  // right.
  const float kingX = At(pointMoveKingInScene).x;
  const float monterX = At(pointMoveMonterInScene).x;
  // Both tower targets are measured from this starting x. From 20 it goes to 10 in 6 s and to 5 in
  // 3 s, the same average speed, so the scroll seems unbroken. It is split in two so that the
  // emissary's party can join the last 3 s. The walk ends at 3 + 6 + 3 = 12 s, and one second of
  // standing makes 13.
  const float towerX = At(towerOj).x;
  GetSequence()
      .Append(engine::Tweens::MoveX(Target(*kingSparta), kingX, 3))
      .Join(engine::Tweens::MoveX(Target(*queenSparta), kingX - 1.5f, 3))
      .Join(engine::Tweens::MoveX(Target(*humanSwordSparta1), kingX - 3, 3))
      .Join(engine::Tweens::MoveX(Target(*humanSwordSparta2), kingX - 4.5f, 3))
      .Append(engine::Tweens::MoveX(towerOj, towerX - 10, 6))
      .Append(engine::Tweens::MoveX(towerOj, towerX - 15, 3))
      .Join(engine::Tweens::MoveX(Target(*emissary), monterX, 3))
      .Join(engine::Tweens::MoveX(Target(*humanSwordPerian1), monterX + 1.5f, 3))
      .Join(engine::Tweens::MoveX(Target(*humanSwordPerian2), monterX + 3, 3))
      .AppendCallback([this] {
        // Paused, not stopped: the walk to the pit resumes this same player.
        PauseSound(soundWalk);
        kingSparta->TurnOnEmoji(CharacterEmoji::Angry, 0);
        queenSparta->TurnOnEmoji(CharacterEmoji::Fear, 0);
        for (CharacterBase* c : Walkers()) c->SetActionCharacter("Idle", true);
      })
      .AppendInterval(1)
      .AppendCallback(EndStep());
}

// Step3: the emissary asks for gold and a diamond (ends at 4 s).
void Chap2Stage1::FirstDemand() {
  soundTalk = Loop(DataGame::talkSound);
  Face(*emissary, Side::Left);
  emissary->SetActionCharacter("Command", true);
  emissary->TurnOnEmoji(CharacterEmoji::CoinBag, 0);
  emissary->TurnOnEmoji(CharacterEmoji::Diamond, 2);
  After(4, [this] {
    // Kept for the second demand, which resumes it.
    PauseSound(soundTalk);
    emissary->SetActionCharacter("Idle", true);
    isRunningStep = false;
  });
}

// Step4: at the king's order two carriers run the tribute over to the guards and back (ends at 8 s).
void Chap2Stage1::TributeIsBrought() {
  Face(*kingSparta, Side::Left);
  kingSparta->SetActionCharacter("Command", true);
  // Both ends of the run are read before anything moves. The parts add up to 1.5 s of command, 3 s
  // over, 0.5 s of pause and 3 s back, 8 s in all.
  const float emissaryX = At(*emissary).x;
  const float outX = At(pointMoveNormalSpartaOut).x;
  GetSequence()
      .AppendInterval(1.5f)
      .AppendCallback([this] {
        // This player serves the way over, the way back and the king's charge in the last step, so
        // it is only paused here.
        soundRun = Loop(DataGame::runSound);
        Face(*kingSparta, Side::Right);
        kingSparta->SetActionCharacter("Idle", true);
        for (CharacterBase* c : Carriers()) c->SetActionCharacter("Run_Carry", true);
      })
      .Append(engine::Tweens::MoveX(Target(*humanNormalSparta1), emissaryX - 1, 3))
      .Join(engine::Tweens::MoveX(Target(*humanNormalSparta2), emissaryX - 2, 3))
      .AppendCallback([this] {
        const engine::Vec3 inHand{0.1f, 0.47f, 0};
        // The prop is parented first, because the local position is measured from the hand. If a
        // prop or a hand is not set, only that handover is skipped.
        if (diamond && handHumanSwordPerian1) {
          diamond->SetParent(handHumanSwordPerian1.get());
          diamond->transform().SetLocalPosition(inHand);
        }
        if (goldenBag && handHumanSwordPerian2) {
          goldenBag->SetParent(handHumanSwordPerian2.get());
          goldenBag->transform().SetLocalPosition(inHand);
        }
        for (CharacterBase* c : Carriers()) c->SetActionCharacter("Idle", true);
        PauseSound(soundRun);
      })
      .AppendInterval(0.5f)
      .AppendCallback([this] {
        for (CharacterBase* c : Carriers()) {
          Face(*c, Side::Left);
          c->SetActionCharacter("Run", true);
        }
        ResumeSound(soundRun);
      })
      .Append(engine::Tweens::MoveX(Target(*humanNormalSparta1), outX - 1.5f, 3))
      .Join(engine::Tweens::MoveX(Target(*humanNormalSparta2), outX, 3))
      .AppendCallback([this] {
        for (CharacterBase* c : Carriers()) {
          Face(*c, Side::Right);
          c->SetActionCharacter("Idle", true);
        }
        PauseSound(soundRun);
        isRunningStep = false;
      });
}

// Step5: now he asks for the queen (ends at 4 s).
void Chap2Stage1::SecondDemand() {
  Face(*emissary, Side::Left);
  emissary->SetActionCharacter("Command", true);
  emissary->TurnOnEmoji(CharacterEmoji::PrincessIcon, 0);
  emissary->TurnOnEmoji(CharacterEmoji::Love, 2);
  ResumeSound(soundTalk);
  After(4, [this] {
    // The last use of the talk sound, so it is stopped here and not paused.
    StopSound(soundTalk);
    isRunningStep = false;
  });
}

// Step6: the king calls the emissary outside; everybody walks off to the right and the camera cuts
// to the pit (the question at 8 s).
void Chap2Stage1::EveryoneToThePit() {
  // World x of the screen's right edge, converted from the width in pixels; it stays 0 without a
  // camera. The walkers' targets lie 2 to 4 units beyond it.
  float screenRight = 0;
  if (cameraGame)
    screenRight = cameraGame->ScreenToWorldPoint({static_cast<float>(engine::Screen::width()), 0, 0}).x;
  kingSparta->TurnOnTextVoice("Come out here with me!", 0, 305, 115);
  emissary->TurnOnTextVoice("Oki dude :)", 0.5f, 250, 95);
  emissary->SetSortLayerEmojiAndTextLastSibling();
  // The emissary still holds the command pose from the step before, so the idle is queued behind
  // it.
  emissary->AddActionCharacter("Idle", true, 0.5f);

  GetSequence()
      .AppendInterval(1)
      .AppendCallback([this] {
        kingSparta->SetActionCharacter("Walk", true);
        ResumeSound(soundWalk);
      })
      .Append(engine::Tweens::MoveX(Target(*kingSparta), screenRight + 4, 6.5f));
  // Each turns round and walks off, all arriving at 7 s.
  auto walkOff = [this, screenRight](CharacterBase& walker, float start, float offset) {
    // The callback fires after the delay, when the walker may be gone, so it goes through a Ref.
    engine::Ref<CharacterBase> who(&walker);
    GetSequence()
        .AppendInterval(start)
        .AppendCallback([who] {
          if (!who) return;
          Mirror(*who);
          who->SetActionCharacter("Walk", true);
        })
        .Append(engine::Tweens::MoveX(Target(walker), screenRight + offset, 7 - start));
  };
  // Start and walking time add up to 7 s: the emissary walks 4 s, his guards 3.5 s and 3 s. The
  // offsets leave them one unit apart beyond the edge.
  walkOff(*emissary, 3, 4);
  walkOff(*humanSwordPerian1, 3.5f, 3);
  walkOff(*humanSwordPerian2, 4, 2);

  // The king's own sequence lasts 1 + 6.5 = 7.5 s. Moving him to the pit sooner would set his walk
  // tween against the new position.
  GetSequence()
      .AppendInterval(7.5f)
      .AppendCallback([this] {
        kingSparta->TurnOnEmoji(CharacterEmoji::Angry, 0);
        StopSound(soundWalk);
        kingSparta->object()->transform().SetPosition(At(pointMoveKingInScene2));
        const engine::Vec3 at = At(pointMoveMonterInScene2);
        // The row at the pit, from the left: with at.x = 10 the emissary stands at 6, the second
        // guard at 8 and the first at 10. The kick relies on this order, since it drives the
        // emissary into the second guard and then into the first.
        emissary->object()->transform().SetPosition({at.x - 4, at.y, at.z});
        humanSwordPerian2->object()->transform().SetPosition({at.x - 2, at.y, at.z});
        humanSwordPerian1->object()->transform().SetPosition(at);
        // The three were turned round for the walk off; this second turn sets them back.
        for (CharacterBase* c : Fallers()) Mirror(*c);
        for (CharacterBase* c : Cast(kingSparta, emissary, humanSwordPerian1, humanSwordPerian2))
          c->SetActionCharacter("Idle", true);
        emissary->TurnOnEmoji(CharacterEmoji::Smirk, 0);
      })
      .Append(engine::Tweens::MoveX(engine::Ref<engine::Object>(cameraGame ? cameraGame->object() : nullptr), kCameraPitX, 0.5f))
      .AppendCallback([this] { QuestionStep(); });
}

// Step7, after Play: "This is Sparta", the run and the kick.
void Chap2Stage1::ThisIsSparta() {
  Effect(DataGame::thisisspartaSound);
  // The king stops one unit short of the emissary, within reach of the kick.
  const float emissaryX = At(*emissary).x;
  GetSequence()
      .AppendInterval(1.8f)
      .AppendCallback([this] {
        kingSparta->SetActionCharacter("Run", true);
        kingSparta->TurnOnTextVoice("This is Sparta", 0, 250, 95);
        kingSparta->SetSortLayerEmojiAndTextLastSibling();
        ResumeSound(soundRun);
      })
      .Append(engine::Tweens::MoveX(Target(*kingSparta), emissaryX - 1, 0.7f))
      .AppendCallback([this] {
        StopSound(soundRun);
        Effect(DataGame::kickSound);
        // The push starts from the event in the kick animation, so the victims move with the blow
        // and not when the animation begins or ends.
        kingSparta->SetActionCharacter("Kick", false).OnEvent(*this, [this](engine::TrackEntry, const engine::AnimationEvent&) {
          IntoThePit();
        });
        kingSparta->AddActionCharacter("Idle", true, 0);
      });
}

void Chap2Stage1::IntoThePit() {
  Effect(DataGame::deadBoySound);
  // Read before the push, because the guards themselves move during it and their standing places
  // are the stops along the way.
  const float guard1X = At(*humanSwordPerian1).x;
  const float guard2X = At(*humanSwordPerian2).x;
  const float pitX = At(pointMovePit).x;
  const engine::Vec3 pitDown = At(pointMovePitDown);
  // The push gathers the row in three legs of 0.1 s. With the row at 6, 8 and 10 and the pit at
  // 13, the emissary goes to 8, he and the second guard go to 10, then all three go to 13. Each
  // leg is appended once and the others join it.
  GetSequence()
      .Append(engine::Tweens::MoveX(Target(*emissary), guard2X, 0.1f))
      .Append(engine::Tweens::MoveX(Target(*emissary), guard1X, 0.1f))
      .Join(engine::Tweens::MoveX(Target(*humanSwordPerian2), guard1X, 0.1f))
      .Append(engine::Tweens::MoveX(Target(*emissary), pitX, 0.1f))
      .Join(engine::Tweens::MoveX(Target(*humanSwordPerian2), pitX, 0.1f))
      .Join(engine::Tweens::MoveX(Target(*humanSwordPerian1), pitX, 0.1f))
      .AppendCallback([this] {
        emissary->TurnOffEmoji(true);
        for (CharacterBase* c : Fallers()) {
          c->SetActionCharacter("Dead", true);
          c->HandleDestroy();
        }
        // The delay equals the 0.2 s of the jumps that start now, so the blood comes as the bodies
        // land. If the jumps change, this has to follow.
        After(0.2f, [this] {
          for (CharacterBase* c : Fallers()) c->ExploreBlood(1.3f);
        });
      })
      .Append(engine::Tweens::Jump(Target(*emissary), pitDown, 2, 1, 0.2f).SetEase(engine::Ease::Linear))
      .Join(engine::Tweens::Jump(Target(*humanSwordPerian2), pitDown, 2, 1, 0.2f).SetEase(engine::Ease::Linear))
      .Join(engine::Tweens::Jump(Target(*humanSwordPerian1), pitDown, 2, 1, 0.2f).SetEase(engine::Ease::Linear))
      .AppendCallback([this] { ShowEnd(); });
}

// The list is built anew at each call. Delayed callbacks call it again and do not keep the raw
// pointers.
std::vector<CharacterBase*> Chap2Stage1::Walkers() const {
  return {kingSparta.get(), queenSparta.get(), emissary.get(), humanSwordSparta1.get(), humanSwordSparta2.get(),
          humanSwordPerian1.get(), humanSwordPerian2.get()};
}

std::vector<CharacterBase*> Chap2Stage1::Carriers() const { return {humanNormalSparta1.get(), humanNormalSparta2.get()}; }

// The same three are turned back at the pit and killed by the kick, so a change here affects both
// steps.
std::vector<CharacterBase*> Chap2Stage1::Fallers() const {
  return {emissary.get(), humanSwordPerian2.get(), humanSwordPerian1.get()};
}
