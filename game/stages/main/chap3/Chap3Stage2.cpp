/*
 * Plays the elves' feast as nine chained steps, each started by RunStep and finished when a
 * callback clears isRunningStep. Inside a step several sequences and timers run side by side, so
 * their durations have to add up to matching moments. Two flash cuts move the cast and the camera
 * while the screen is white, and the steps after a cut count on the positions it sets. Some moves
 * outlast the step that started them, and some walking and running loops are started without
 * keeping their player and are left to StopLoops.
 */
#include "game/stages/main/chap3/Chap3Stage2.h"

#include "engine/tween/Tweens.h"
#include "game/actors/FlashPanel.h"
#include "game/core/LevelManager.h"

STORYBET_REGISTER_COMPONENT(Chap3Stage2, "Chap3Stage2")

namespace {

/// The flash cut: in over 0.2 s, `atWhite` with the screen covered, out over 0.2 s.
void Flash(std::function<void()> atWhite) {
  // With no panel the callback runs at once, before Flash returns. The cut then happens without a
  // flash, but the story still goes on.
  if (FlashPanel* flash = FlashPanel::intance.get()) flash->ShowFlash(0, 0.2f, 0.2f, std::move(atWhite));
  else if (atWhite) atWhite();
}

}  // namespace

void Chap3Stage2::OnCreate() {
  Chap3StageBase::OnCreate();
  stepAction = StepAction::Step1;
}

void Chap3Stage2::OnStart() {
  Chap3StageBase::OnStart();
  for (CharacterBase* c : Humans()) c->SetChapStage(this);
  TakeCast(elfKing, elfHuman1, elfHuman2, elfHuman3, elfWoman1, elfWoman2);
  StartRoutine(RunStep());
}

void Chap3Stage2::SetDataStart() {
  Chap3StageBase::SetDataStart();
  if (levelManager) levelManager->SetTextQuest(TypeTextQuest::WhoDieFirst);
}

engine::Routine Chap3Stage2::RunStep() {
  // Set ahead of the switch because Step6 and Step7 clear it right there and so pass straight on.
  isRunningStep = true;
  switch (stepAction) {
    case StepAction::Step1: TheMeeting(); break;
    case StepAction::Step2: TheInvitation(); break;
    case StepAction::Step3: TheFirstCut(); break;
    case StepAction::Step4: ToTheTables(); break;
    case StepAction::Step5: FeastAndChase(); break;
    case StepAction::Step6: isRunningStep = false; break;  // empty
    case StepAction::Step7: isRunningStep = false; break;  // empty: the second flash follows the chase at once
    case StepAction::Step8: TheSecondCut(); break;
    case StepAction::Step9: TheKick(); break;
    default: break;  // past the last step: parked
  }
  co_await WaitForNextStep();
  stepAction = NextStep(stepAction);
  StartRoutine(RunStep());
}

// ---- the cast

std::array<CharacterBase*, 4> Chap3Stage2::Humans() const {
  // Plain pointers taken from the refs on each call; the array owns nothing.
  return {normalKing.get(), normalHuman1.get(), normalHuman2.get(), normalHuman3.get()};
}

std::array<CharacterBase*, 3> Chap3Stage2::Elves() const { return {elfHuman1.get(), elfHuman2.get(), elfHuman3.get()}; }

void Chap3Stage2::ElfPose(const char* animation) {
  horse->SetAction(animation, true);
  // The elf king keeps his riding clip whatever the others play, since the horse carries him.
  elfKing->SetActionCharacter("Ride Horse", true);
  for (CharacterBase* elf : Elves()) elf->SetActionCharacter(animation, true);
}

// ---- the steps

// Step1: the humans trudge on while the mountain scrolls by; the elves ride in (6 s).
void Chap3Stage2::TheMeeting() {
  walkHurtSound_ = Loop(DataGame::walkHurtSound);
  for (CharacterBase* human : Humans()) {
    human->SetActionCharacter("Walk_Hurt", true);
    human->TurnOnEmoji(CharacterEmoji::Uncomfortable, 0);
  }
  ElfPose("Run");
  // The humans walk on the spot; the backdrop sliding 5 units left makes them seem to advance.
  GetSequence().Append(MoveX(mountain, X(mountain) - 5, 6)).AppendCallback([this] {
    if (walkHurtSound_) walkHurtSound_->Stop();
  });
  // Runs beside the mountain's sequence: 4 s of waiting plus 2 s of riding also ends at 6 s, so
  // the trudging sound stops as the elves arrive.
  GetSequence()
      .AppendInterval(4)
      .AppendCallback([this] { runSound_ = Loop(DataGame::runSound); })
      .Append(MoveX(groupElfs, X(pointElftsMoveInS1), 2))
      .AppendCallback([this] {
        if (runSound_) runSound_->Stop();
        // Ends the run that ElfPose started at the top of the step, 4 s before the group began to
        // move.
        ElfPose("Idle");
        for (CharacterBase* human : Humans()) human->SetActionCharacter("Idle", true);
        isRunningStep = false;
      });
}

// Step2: the king thinks of meat and beer, the elf king says "Follow Me", and all set off to the
// right; the step ends at full white of the flash (9.7 s).
void Chap3Stage2::TheInvitation() {
  const float s2 = X(pointElftsMoveInS2);
  After(1, [this] {
    Effect(DataGame::talkSound);
    normalKing->TurnOnEmoji(CharacterEmoji::BigMeat, 0);
    normalKing->TurnOnEmoji(CharacterEmoji::Beer, 2);
    elfKing->TurnOnEmoji(CharacterEmoji::HardUnderstand, 3);
    elfKing->TurnOnTextVoice("Follow Me", 4.5f, 250, 95);
  });
  // The horse rides from 6 s to 8 s, the humans walk from 6.5 s to 9.5 s.
  After(6, [this, s2] {
    runSound_ = Loop(DataGame::runSound);  // the horse's run
    Face(*horse, Side::Right);
    horse->SetAction("Run", true);
    GetSequence().Append(MoveX(*horse, s2 + 3, 2));
    // This player is not kept, so no later step can stop it by itself; the walk goes on into the
    // next steps and StopLoops at the tables is there to end it.
    Loop(DataGame::walkSound);
    // Read when the timer fires, so the 11 units count from where the group stands then.
    const float groupX = X(groupNormals);
    GetSequence()
        .AppendInterval(0.5f)
        .AppendCallback([this] {
          for (CharacterBase* human : Humans()) human->SetActionCharacter("Walk", true);
        })
        .Append(MoveX(groupNormals, groupX + 11, 3))
        .AppendCallback([this] {
          for (CharacterBase* human : Humans()) human->SetActionCharacter("Walk", true);
        });
  });
  // Times here count from the start of the step, not from the 6 s timer: the first elf leaves at
  // 6.5 s, half a second after the horse.
  auto elfRunsOff = [this](ElfNormal& elf, float at, float x, float seconds, std::function<void()> onArrive) {
    // The callbacks run after this lambda has returned, so they carry a ref to the elf and not the
    // parameter.
    engine::Ref<ElfNormal> who(&elf);
    GetSequence()
        .AppendInterval(at)
        .AppendCallback([who] {
          Face(*who, Side::Right);
          who->SetActionCharacter("Run", true);
        })
        .Append(MoveX(elf, x, seconds))
        .AppendCallback(std::move(onArrive));
  };
  elfRunsOff(*elfHuman1, 6.5f, s2, 1, {});
  elfRunsOff(*elfHuman2, 7, s2 + 1, 1, {});
  // The last to arrive, at 7.5 + 2 = 9.5 s, so he ends the shared run sound. With s2 at 10 the
  // elves stand at 10, 11 and 12 and the horse at 13.
  elfRunsOff(*elfHuman3, 7.5f, s2 + 2, 2, [this] {
    if (runSound_) runSound_->Stop();
  });
  // The flash panel is a separate object that calls back later, so the callback holds a ref and
  // tests it before touching the stage.
  engine::Ref<Chap3Stage2> self(this);
  // The last moves end at 9.5 s as well; the 0.2 s fade-in brings full white at 9.7 s.
  After(9.5f, [self] {
    Flash([self] {
      if (self) self->isRunningStep = false;
    });
  });
}

// Step3, under the white: everyone is placed at the elves' place and the camera rides with the
// humans for a second (1 s).
void Chap3Stage2::TheFirstCut() {
  // Step2 moved the horse and the elves one by one, so their places inside the group are reset
  // along with the group itself.
  horse->transform().SetLocalPosition({0, 0, 0});
  elfHuman1->transform().SetLocalPosition({-2.28f, 0, 0});
  elfHuman2->transform().SetLocalPosition({-3.38f, 0, 0});
  elfHuman3->transform().SetLocalPosition({-4.62f, 0, 0});
  groupElfs->transform().SetPosition({8.2f, groupElfs->transform().position().y, 0});
  groupNormals->transform().SetPosition({0.65f, groupNormals->transform().position().y, 0});
  if (engine::Camera* camera = cameraGame.get()) {
    // Reads the elf's x after he and his group have been placed: with unscaled parents that is 8.2
    // - 4.62 = 3.58. Done earlier, it would use his old place.
    camera->transform().SetPosition({X(*elfHuman3), 0, -10});
    // Attached after the group has jumped to its new place, so the camera shares the coming walk
    // but not the jump. The group goes from 0.65 to 2.65 and the camera moves the same 2 units.
    camera->object()->SetParent(groupNormals.get(), true);
  }
  // The humans need no new clip: they still play the Walk loop from the step before.
  GetSequence().Append(MoveX(groupNormals, X(groupNormals) + 2, 1)).AppendCallback(EndStep());
  ElfPose("Idle");
  elfKing->TurnOffEmoji(true);
  elfWoman1->TurnOnEmoji(CharacterEmoji::Shy, 0);
  elfWoman2->TurnOnEmoji(CharacterEmoji::Shy, 0);
}

// Step4: the camera pans on by itself; the humans walk to the feast, the elf women to their places
// (5 s).
void Chap3Stage2::ToTheTables() {
  if (engine::Camera* camera = cameraGame.get()) {
    // Detached first; otherwise the humans' walk would be added to the camera's own pan.
    camera->object()->SetParent(nullptr, true);
    // The pan takes 7 s but the step only 5, so it runs on through the first 2 s of the feast.
    GetSequence().Append(MoveX(engine::Ref<engine::Object>(camera->object()), X(pointNormalMoveTableCamera), 7));
  }
  Face(*elfWoman1, Side::Right);
  Face(*elfWoman2, Side::Right);
  GetSequence().Append(MoveX(groupNormals, X(pointNormalMoveTableFood), 5)).AppendCallback([this] {
    for (CharacterBase* human : Humans()) human->TurnOnEmoji(CharacterEmoji::Smile, 0);
    isRunningStep = false;
  });
  // elfWoman1 arrives after 1 + 3 = 4 s, before the step ends.
  GetSequence()
      .AppendInterval(1)
      .AppendCallback([this] { elfWoman1->SetActionCharacter("Walk", true); })
      .Append(MoveX(*elfWoman1, X(pointElfWoman1), 3))
      .AppendCallback([this] { elfWoman1->SetActionCharacter("Idle", true); });
  // elfWoman2 needs 1 + 5 = 6 s and so is still walking in the first second of the feast. A move
  // given to her there would compete with this one.
  GetSequence()
      .AppendInterval(1)
      .AppendCallback([this] { elfWoman2->SetActionCharacter("Walk", true); })
      .Append(MoveX(*elfWoman2, X(pointElfWoman2), 5))
      .AppendCallback([this] {
        Face(*elfWoman2, Side::Left);
        elfWoman2->SetActionCharacter("Idle", true);
      });
}

// Step5: the feast, the pestering and the chase (13 s).
void Chap3Stage2::FeastAndChase() {
  // Taken from the markers and not from the women, because elfWoman2 has not reached hers yet.
  const float w1 = X(pointElfWoman1);
  const float w2 = X(pointElfWoman2);
  const float out = X(pointElfWomanMoveOutScreen);
  // Timeline: to the tables by 2 s, cheering to 3.5 s, eating and drinking to 6.5 s, over to the
  // women by 8 s, pestering to 10 s, then the chase until 13 s.
  GetSequence()
      .Append(MoveX(*normalKing, X(pointTable1), 2))
      .Join(MoveX(*normalHuman1, X(pointTable2), 2))
      .Join(MoveX(*normalHuman2, X(pointTable3), 2))
      .Join(MoveX(*normalHuman3, X(pointTable4), 2))
      .AppendCallback([this] {
        StopLoops();
        for (CharacterBase* human : Humans()) {
          human->SetActionCharacter("Win", true);
          human->TurnOnEmoji(CharacterEmoji::Party, 0);
        }
        Face(*normalKing, Side::Left);
        Face(*normalHuman1, Side::Left);
        Face(*normalHuman2, Side::Right);
        Face(*normalHuman3, Side::Right);
      })
      .AppendInterval(1.5f)
      .AppendCallback([this] {
        Effect(DataGame::eatSound);
        // Delayed because the drinking clip is queued behind the eating one.
        Effect(DataGame::drinkSound, {.delay = 1.2f});
        for (CharacterBase* human : Humans()) {
          human->SetActionCharacter("Eat_Meat", false);
          human->AddActionCharacter("Drink_Beer", false, 0);
          human->AddActionCharacter("Idle", true, 0);
          human->TurnOnEmoji(CharacterEmoji::Party, 0);
        }
      })
      .AppendInterval(3)
      .AppendCallback([this] {
        // They turn the way they are about to walk: the king and normalHuman1 right to elfWoman2,
        // the other two left to elfWoman1.
        Face(*normalKing, Side::Right);
        Face(*normalHuman1, Side::Right);
        Face(*normalHuman2, Side::Left);
        Face(*normalHuman3, Side::Left);
        for (CharacterBase* human : Humans()) human->SetActionCharacter("Walk", true);
        Loop(DataGame::walkSound);
      })
      .Append(MoveX(*normalKing, w2 + 1, 1.5f))
      .Join(MoveX(*normalHuman1, w2 - 1, 1.5f))
      .Join(MoveX(*normalHuman2, w1 + 1, 1.5f))
      .Join(MoveX(*normalHuman3, w1 - 1, 1.5f))
      .AppendCallback([this] {
        StopLoops();
        // Each pair ends on both sides of its woman and turns inward: with w2 at 20 the king
        // stands at 21 facing left and normalHuman1 at 19 facing right.
        Face(*normalKing, Side::Left);
        Face(*normalHuman1, Side::Right);
        Face(*normalHuman2, Side::Left);
        Face(*normalHuman3, Side::Right);
        normalKing->SetActionCharacter("Idle", true);
        for (CharacterBase* man : Cast(normalHuman1, normalHuman2, normalHuman3))
          man->SetActionCharacter("Press_Button", true);
        for (CharacterBase* human : Humans()) human->TurnOnEmoji(CharacterEmoji::Love, 0);
      })
      .AppendInterval(2)
      .AppendCallback([this, out] {
        for (CharacterBase* human : Humans()) human->SetActionCharacter("Idle", true);
        for (ElfWoman* woman : {elfWoman1.get(), elfWoman2.get()}) {
          woman->SetActionCharacter("Run", true);
          Face(*woman, Side::Left);
        }
        // One loop serves both the women's flight and the chase; StopLoops ends it when the humans
        // are out.
        Loop(DataGame::runSound);
        // A sequence of its own, so the humans' chase can start while the women are still running.
        GetSequence().Append(MoveX(*elfWoman1, out, 2)).Join(MoveX(*elfWoman2, out - 1, 2));
        // The humans give chase a second later.
        GetSequence()
            .AppendInterval(1)
            .AppendCallback([this] {
              for (CharacterBase* human : Humans()) {
                human->SetActionCharacter("Run", true);
                Face(*human, Side::Left);
              }
            })
            .Append(MoveX(*normalKing, out, 2))
            .Join(MoveX(*normalHuman1, out, 2))
            .Join(MoveX(*normalHuman2, out, 2))
            .Join(MoveX(*normalHuman3, out, 2))
            .AppendCallback([this] {
              StopLoops();
              // The step has to end here: the outer sequence is already over once it has started
              // the flight and the chase at 10 s, 3 s earlier.
              isRunningStep = false;
            });
      });
  // A timer apart from the main sequence: the women take fright 0.25 s after the men reach them at
  // 8 s, and the Run clip replaces the scare at 10 s. A change to the durations above must move
  // this time too.
  After(8.25f, [this] {
    for (ElfWoman* woman : {elfWoman1.get(), elfWoman2.get()}) {
      woman->TurnOnEmoji(CharacterEmoji::Fearfull, 0);
      woman->SetActionCharacter("Scare", true);
    }
    Effect(DataGame::screamWomenSound);
  });
}

// Step8: the second cut puts everyone back, the elves angry; the question a second later.
void Chap3Stage2::TheSecondCut() {
  engine::Ref<Chap3Stage2> self(this);
  Flash([self] {
    // The stage may be gone by the time the screen is white; then there is nothing to place.
    if (!self) return;
    Chap3Stage2& s = *self;
    if (engine::Camera* camera = s.cameraGame.get()) camera->transform().SetPosition({0, 0, -10});
    // Only x is set and y is kept, so the group stays at its own height. The horse and elves are
    // then placed relative to it.
    s.groupElfs->transform().SetPosition({-1.2f, s.groupElfs->transform().position().y, 0});
    s.horse->transform().SetLocalPosition({0, 0, 0});
    s.elfHuman1->transform().SetLocalPosition({-2.4f, 0, 0});
    s.elfHuman2->transform().SetLocalPosition({-3.4f, 0, 0});
    s.elfHuman3->transform().SetLocalPosition({-4.4f, 0, 0});
    // The women are placed in world coordinates because they are not part of the elves' group.
    s.elfWoman1->transform().SetPosition({-6.85f, s.elfWoman1->transform().position().y, 0});
    s.elfWoman2->transform().SetPosition({-7.85f, s.elfWoman2->transform().position().y, 0});
    s.elfWoman1->SetActionCharacter("Idle", true);
    s.elfWoman2->SetActionCharacter("Idle", true);
    Face(*s.horse, Side::Right);
    for (CharacterBase* elf : s.Elves()) Face(*elf, Side::Right);
    Face(*s.elfWoman1, Side::Right);
    Face(*s.elfWoman2, Side::Right);
    s.elfKing->TurnOnEmoji(CharacterEmoji::Angry, 0);
    for (CharacterBase* elf : s.Elves()) elf->TurnOnEmoji(CharacterEmoji::Angry, 0);
    // The feast moved the humans one by one, so group and local places are both reset. With
    // unscaled parents they stand at 3, 4.5, 5.5 and 6.5, which TheKick builds on.
    s.groupNormals->transform().SetPosition({3, s.groupNormals->transform().position().y, 0});
    s.normalKing->transform().SetLocalPosition({0, 0, 0});
    s.normalHuman1->transform().SetLocalPosition({1.5f, 0, 0});
    s.normalHuman2->transform().SetLocalPosition({2.5f, 0, 0});
    s.normalHuman3->transform().SetLocalPosition({3.5f, 0, 0});
    for (CharacterBase* human : s.Humans()) {
      Face(*human, Side::Left);
      human->SetActionCharacter("Idle", true);
    }
    // Counted from full white, so the question comes about 1.2 s after the step starts.
    s.After(1, [self] {
      if (self) self->QuestionStep();
    });
  });
}

// Step9, after Play: the elf king's order, an elf kicks the human king dead, the men flee and the
// elf women cheer. The step never ends by itself: ShowEnd at 4.5 s.
void Chap3Stage2::TheKick() {
  elfKing->SetActionCharacter("Ride Horse_To_Command", false);
  elfKing->AddActionCharacter("Ride Horse_To_Command", true, 0);
  Effect(DataGame::talkSound);
  After(1.5f, [this] {
    runSound_ = Loop(DataGame::runSound);  // the elves' run
    for (CharacterBase* elf : Elves()) elf->SetActionCharacter("Run", true);
    // Read once, before the kick moves the king. After the second cut it is 3, so elfHuman1 stops
    // at 2, elfHuman3 at 4 and elfHuman2 at 5.
    const float kingX = X(*normalKing);
    GetSequence().Append(MoveX(*elfHuman1, kingX - 1, 1)).AppendCallback([this] {
      // The king dies on the kick clip's event, so the hit follows the animation; the scream and
      // the men's flight start with the clip, a little ahead of it.
      elfHuman1->SetActionCharacter("Kick", false).OnEvent(*this, [this](engine::TrackEntry, const engine::AnimationEvent&) {
        Effect(DataGame::kickSound);
        DeathRoutine(*normalKing);
        KnockBack(*normalKing, 1.6f, 2, 0.5f, 3.6f, 1, 0.5f);
      });
      elfHuman1->AddActionCharacter("Idle", true, 0);
      Effect(DataGame::screamMaleSound);
      // All three moves are joined in one sequence, so the men flee together. Each runs 7.5 units
      // from his own place: 4.5 to 12, 5.5 to 13, 6.5 to 14.
      engine::Sequence flee = GetSequence();
      for (HumanNormal* man : {normalHuman1.get(), normalHuman2.get(), normalHuman3.get()}) {
        Face(*man, Side::Right);
        man->SetActionCharacter("Run", true);
        man->TurnOnEmoji(CharacterEmoji::Fearfull, 0);
        flee.Join(MoveX(*man, X(*man) + 7.5f, 1));
      }
    });
    // Runs beside elfHuman1's attack and sets the length of the scene: 1.5 s of waiting plus 3 s
    // of running gives the ending at 4.5 s, after the men's flight is over at 3.5 s.
    GetSequence()
        .Append(MoveX(*elfHuman2, kingX + 2, 3))
        .Join(MoveX(*elfHuman3, kingX + 1, 3))
        .AppendCallback([this] {
          // The run sound is shared by the three elves, so it lasts until these two arrive, though
          // elfHuman1 stopped 2 s earlier.
          if (runSound_) runSound_->Stop();
          elfHuman2->SetActionCharacter("Idle", true);
          elfHuman3->SetActionCharacter("Idle", true);
          for (ElfWoman* woman : {elfWoman1.get(), elfWoman2.get()}) {
            woman->SetActionCharacter("Win", true);
            woman->TurnOnEmoji(CharacterEmoji::Party, 0);
          }
          ShowEnd();
        });
  });
}
