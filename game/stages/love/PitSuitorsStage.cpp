/*
 * Plays the suitors' attempts as timed tween sequences that a derived stage picks by index through
 * SharedStep. A step method only builds its sequence and returns; the step is over when a later
 * callback or animation event clears isRunningStep or runs EndStep. The looped walk, run and car
 * sounds are kept between steps, paused and resumed instead of made anew. The fourth suitor's rope
 * walk outlives its own step and is cut short by id in the fifth suitor's, so those two steps
 * depend on each other. The steps use the cast and most points unchecked, so HasCast has to hold
 * first.
 */
#include "game/stages/love/PitSuitorsStage.h"

#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"

STORYBET_REGISTER_COMPONENT(PitSuitorsStage, "PitSuitorsStage")

void PitSuitorsStage::SetChapStageOnCast() {
  TakeCast(humanNormalGirl, humanNormal1, humanNormal2, humanNormal3, humanNormal4, humanNormal5, humanNormal6, humanNormalCar);
}

bool PitSuitorsStage::HasCast() const {
  // The lamp, both rope ends, the second line with its halves and the exhaust are left out: the
  // code that uses them checks each one itself, and the story goes on without it.
  return humanNormalGirl && humanNormal1 && humanNormal2 && humanNormal3 && humanNormal4 && humanNormal5 && humanNormal6 &&
         humanNormalCar && pointJump && pointAfterPit && pointPit && pointLight && pointRopeEnd && carAnim;
}

// ---- shared beats

void PitSuitorsStage::CarAnimation(const std::string& animation, bool smoke) {
  if (carAnim) carAnim->SetAnimation(0, animation, true);
  if (!smokeCar) return;
  if (smoke) smokeCar->Play();
  else smokeCar->Stop();
}

// Only the look and sound of a death. Moving the body down to the pit's bottom is up to the
// caller, and `withSound` is false where the cry has been played already.
void PitSuitorsStage::Die(CharacterBase& victim, bool withSound) {
  if (withSound) Effect(DataGame::deadBoySound);
  victim.TurnOffEmoji(false);
  victim.SetActionCharacter("Fall", false);
  victim.AddActionCharacter("Dead", true, 0);
  victim.HandleDestroy();
  victim.ExploreBlood(1.3f);
}

void PitSuitorsStage::JumpStart(CharacterBase& jumper) {
  jumper.SetActionCharacter("Jump_Start", false);
  // Looped, so he stays in the air pose for a jump of any length, until the next clip is set.
  jumper.AddActionCharacter("Jump_Up", true, 0);
  Effect(DataGame::jump2Sound);
  Effect(DataGame::hitSound, {.delay = 0.14f});
}

engine::Tween PitSuitorsStage::JumpTo(CharacterBase& jumper, engine::Vec3 to, float power, float duration) {
  // `to` is a copy, so the caller's point stays as it was. Keeping his own z leaves his depth in
  // the scene unchanged.
  to.z = jumper.transform().position().z;
  return engine::Tweens::Jump(Target(jumper), to, power, 1, duration).SetEase(engine::Ease::InSine);
}

// `player` is taken by reference because the first call stores the new loop in it. From then on
// `sound` is ignored and the same player is resumed.
void PitSuitorsStage::ResumeOrStart(engine::Ref<AudioPlayer>& player, const char* sound) {
  if (player) {
    player->UnPause();
    return;
  }
  player = Loop(sound);
}

void PitSuitorsStage::Pause(const engine::Ref<AudioPlayer>& player) {
  if (player) player->Pause();
}

// The reference stays set after a stop, so a later ResumeOrStart would resume this player and not
// make a new one. Between steps, Pause is the call to use.
void PitSuitorsStage::Stop(const engine::Ref<AudioPlayer>& player) {
  if (player) player->Stop();
}

// Built from the man's instance id, so that killing this id reaches his walk and not another
// tween. PickUp and the fifth suitor's step must both take it from here.
std::string PitSuitorsStage::RopeWalkId() const { return std::to_string(humanNormal4->object()->GetInstanceID()) + "Move"; }

// ---- the shared steps

bool PitSuitorsStage::SharedStep(int index) {
  // Empty steps clear isRunningStep during this very call, so a caller has to raise the flag
  // before calling, not after. Index 9 and above build nothing and return false.
  switch (index) {
    case 0: GirlWaits(); return true;
    case 1: FirstSuitorJumpsIn(); return true;
    case 2: SecondSuitorJumpsAcross(); return true;
    case 3: ThirdSuitorAndTheLamp(); return true;
    case 4: FourthSuitorThrowsTheRope(); return true;
    case 5: isRunningStep = false; return true;  // empty: the fifth runs while the fourth walks the rope
    case 6: FifthSuitorLaysTheLine(); return true;
    case 7:
    case 8: isRunningStep = false; return true;  // empty
    default: return false;
  }
}

// Step1: the girl waits and thinks (1.5 s).
void PitSuitorsStage::GirlWaits() {
  humanNormalGirl->SetActionCharacter("Idle", true);
  humanNormalGirl->TurnOnEmoji(CharacterEmoji::Think, 0);
  GetSequence().AppendInterval(1.5f).AppendCallback(EndStep());
}

// Step2: the first suitor walks to the edge, blows a kiss back and jumps straight in (5.1 s).
void PitSuitorsStage::FirstSuitorJumpsIn() {
  // The step sound is run from here, which is why the walk itself is asked to be silent.
  ResumeOrStart(soundWalk, DataGame::walkSound);
  WalkToX(*humanNormal1, At(pointJump).x, 3,
          [this] {
            Pause(soundWalk);
            humanNormalGirl->TurnOnEmoji(CharacterEmoji::Kiss, 0);
            humanNormal1->TurnOnEmoji(CharacterEmoji::Love, 0.5f);
          },
          WalkStyle{.silent = true});
  const engine::Vec3 pit = At(pointPit);
  // Insert counts from the start of the sequence, not from the end of the walk: the jump starts at
  // 4.5 s, lasts 0.6 s and ends at 5.1 s. The walk runs separately, so it has to be over by 4.5 s.
  GetSequence()
      .InsertCallback(4.5f, [this] { JumpStart(*humanNormal1); })
      .Insert(4.5f, JumpTo(*humanNormal1, pit, 3, 0.6f))
      .InsertCallback(5.1f, [this] {
        Die(*humanNormal1);
        isRunningStep = false;
      });
}

// Step3: the second suitor runs, jumps across, lands hurt on the far lip and drops in (2.9 s).
void PitSuitorsStage::SecondSuitorJumpsAcross() {
  HumanNormal& man = *humanNormal2;
  man.SetActionCharacter("Run", true);
  ResumeOrStart(soundRun, DataGame::runSound);
  man.TurnOnEmoji(CharacterEmoji::Love, 1.5f);
  const engine::Vec3 after = At(pointAfterPit);
  const float pitY = At(pointPit).y;
  // The parts add up as 2 s of running, 0.6 s in the air and 0.3 s of falling, 2.9 s in all. The
  // last move changes y alone, so he drops straight down from where he landed.
  GetSequence()
      .Append(engine::Tweens::MoveX(Target(man), At(pointJump).x, 2))
      .AppendCallback([this] {
        Pause(soundRun);
        JumpStart(*humanNormal2);
      })
      .Append(JumpTo(man, after, 2, 0.6f))
      .AppendCallback([this] {
        humanNormal2->SetActionCharacter("Jump_Down", true);
        humanNormal2->ExploreBlood(1.3f);
        Effect(DataGame::deadBoySound);
      })
      .Append(engine::Tweens::MoveY(Target(man), pitY, 0.3f))
      .AppendCallback([this] {
        // No sound here, since his cry was played on landing.
        Die(*humanNormal2, false);
        isRunningStep = false;
      });
}

// Step4: the third suitor runs up, stops, backs off, runs again and jumps onto the lamp, which
// falls into the pit with him (5.45 s).
void PitSuitorsStage::ThirdSuitorAndTheLamp() {
  HumanNormal& man = *humanNormal3;
  // `man` and `target` serve while the sequence is built; the callbacks, which run after this
  // method has returned, go through the members instead.
  const engine::Ref<engine::Object> target = Target(man);
  const float jumpX = At(pointJump).x;
  const engine::Vec3 light = At(pointLight);
  const float pitY = At(pointPit).y;
  man.SetActionCharacter("Run", true);
  ResumeOrStart(soundRun, DataGame::runSound);
  man.TurnOnEmoji(CharacterEmoji::Love, 1.5f);
  // He backs off 1.5 in 1 s and runs the same stretch again in 0.5 s: with the edge at x 4 he goes
  // to 2.5 and returns at twice the speed.
  GetSequence()
      .Append(engine::Tweens::MoveX(target, jumpX, 2))
      .AppendCallback([this] {
        Pause(soundRun);
        humanNormal3->SetActionCharacter("Idle", true);
      })
      .AppendInterval(0.5f)
      .AppendCallback([this] {
        humanNormal3->SetActionCharacter("Walk_Back", true);
        ResumeOrStart(soundWalk, DataGame::walkSound);
      })
      .Append(engine::Tweens::MoveX(target, jumpX - 1.5f, 1))
      .AppendCallback([this] {
        Pause(soundWalk);
        ResumeOrStart(soundRun, DataGame::runSound);
        humanNormal3->SetActionCharacter("Run", true);
      })
      .Append(engine::Tweens::MoveX(target, jumpX, 0.5f))
      .AppendCallback([this] {
        Pause(soundRun);
        JumpStart(*humanNormal3);
        humanNormal3->AddActionCharacter("Jump_Down", true, 0);
      })
      .Append(JumpTo(man, light, 0.1f, 0.5f))
      .AppendCallback([this, pitY] {
        // The lamp falls in a sequence of its own, so without a lamp the suitor still drops. Both
        // wait 0.5 s after his landing; he then falls for 0.45 s and the lamp for 0.5 s, so it
        // arrives 0.05 s after him.
        if (!lightOj) return;
        const engine::Ref<engine::Object> lamp = lightOj;
        GetSequence()
            .AppendInterval(0.5f)
            .Append(engine::Tweens::MoveY(lamp, pitY, 0.5f))
            .Join(engine::Tweens::Rotate(lamp, engine::Vec3{0, 0, 90}, 0.5f))
            .AppendCallback([] { Effect(DataGame::evilDropSound); });
      })
      .AppendInterval(0.5f)
      .Append(engine::Tweens::MoveY(target, pitY, 0.45f))
      .AppendCallback([this] {
        Die(*humanNormal3);
        isRunningStep = false;
      });
}

// Step5: the fourth suitor runs up and throws his rope across; the step ends at the throw.
void PitSuitorsStage::FourthSuitorThrowsTheRope() {
  HumanNormal& man = *humanNormal4;
  man.SetActionCharacter("Run", true);
  ResumeOrStart(soundRun, DataGame::runSound);
  man.TurnOnEmoji(CharacterEmoji::Love, 1.5f);
  GetSequence().Append(engine::Tweens::MoveX(Target(man), At(pointJump).x, 2)).AppendCallback([this] {
    Pause(soundRun);
    // Nothing in this sequence ends the step: the clip's "Throw" event does, so the clip has to
    // carry that event.
    humanNormal4->SetActionCharacter("Pick_Up", false).OnEvent(*this, [this](engine::TrackEntry entry, const engine::AnimationEvent& e) {
      PickUp(entry, e);
    });
    humanNormal4->AddActionCharacter("Idle", true, 0);
  });
}

void PitSuitorsStage::PickUp(engine::TrackEntry /*trackEntry*/, const engine::AnimationEvent& e) {
  if (e.name == "Hold") {
    if (!ropeStart || !pointJump) return;
    // The start leaves his hand and stays at the edge, while the other end remains with him until
    // the throw.
    ropeStart->SetParent(object());
    ropeStart->transform().SetPosition(At(pointJump));
  } else if (e.name == "Throw") {
    if (ropeEnd) ropeEnd->SetParent(object());
    // Cleared before the checks below, so the story moves on even when the rope or a point is
    // missing. The walk that follows therefore overlaps the next steps.
    isRunningStep = false;
    if (!ropeEnd || !pointRopeEnd || !humanNormal4 || !pointPit) return;
    // Half a second of flight, half a second of waiting and 3 s of walking: he would be over the
    // pit's middle point 4 s after the throw. The id lets the fifth suitor's step cut this short.
    GetSequence()
        .SetId(RopeWalkId())
        .Append(engine::Tweens::Jump(ropeEnd, At(pointRopeEnd), 1, 1, 0.5f))
        .AppendInterval(0.5f)
        .AppendCallback([this] { humanNormal4->SetActionCharacter("BalanceWalk", true); })
        .Append(engine::Tweens::MoveX(Target(*humanNormal4), At(pointPit).x, 3));
  }
  // "Rotation" and any other event: nothing.
}

// Step7: the fifth suitor lays his line beside the rope and walks it, so the fourth falls; the sixth
// follows him onto it and it gives way under both (5.75 s).
void PitSuitorsStage::FifthSuitorLaysTheLine() {
  HumanNormal& fifth = *humanNormal5;
  const engine::Vec3 jump = At(pointJump);
  const float afterX = At(pointAfterPit).x;
  const float pitY = At(pointPit).y;
  ResumeOrStart(soundRun, DataGame::runSound);
  fifth.TurnOnEmoji(CharacterEmoji::Love, 1.5f);
  fifth.SetActionCharacter("Run", true);
  // The main line of the step is the fifth suitor's: 2 s of running, 0.3 s of bending, 3 s of
  // walking and 0.45 s of falling, 5.75 s in all. A and B branch off after the first 2 s and run
  // beside it. The run sound goes on past that point, because the sixth suitor is running by then.
  GetSequence()
      .Append(engine::Tweens::MoveX(Target(fifth), jump.x, 2))
      .AppendCallback([this, jump] {
        if (lineOjHuman) {
          lineOjHuman->SetParent(object());
          const engine::Ref<engine::Object> line = lineOjHuman;
          // A: the line comes down across the pit; the fourth suitor falls off his rope.
          GetSequence()
              .Append(engine::Tweens::Rotate(line, engine::Vec3{0, 0, 0}, 0.2f))
              .AppendCallback([this, line, jump] {
                // The final angle and place are set outright, so the line ends level and starts
                // exactly at the pit's edge.
                line->transform().SetEulerAngles({0, 0, 0});
                line->transform().SetPosition(jump);
                humanNormal6->SetActionCharacter("Run", true);
                // Killed before he falls; otherwise the rope walk would go on shifting his x on
                // the way down, and its callback could put "BalanceWalk" over the death clips.
                engine::Tweens::Kill(RopeWalkId());
                Die(*humanNormal4);
                GetSequence().Append(engine::Tweens::MoveY(Target(*humanNormal4), At(pointPit).y, 0.45f));
              });
        }
        humanNormal5->SetActionCharacter("Bend_Down", false);
        humanNormal5->AddActionCharacter("BalanceWalk", true, 0);
        // B: the sixth suitor runs up behind him and steps onto the line.
        GetSequence()
            .Append(engine::Tweens::MoveX(Target(*humanNormal6), jump.x, 2))
            .AppendCallback([this] {
              // Second 4 of the step: the last runner has reached the line, so the shared run loop
              // can rest.
              Pause(soundRun);
              humanNormal6->SetActionCharacter("BalanceWalk", true);
              humanNormal6->TurnOnEmoji(CharacterEmoji::Love, 0);
            })
            .Append(engine::Tweens::MoveX(Target(*humanNormal6), jump.x + 2, 1))
            .AppendCallback([] {});
      })
      .AppendInterval(0.3f)
      .Append(engine::Tweens::MoveX(Target(fifth), afterX - 1, 3))
      .AppendCallback([this] {
        Effect(DataGame::evilDropSound);
        // One cry serves both deaths, hence the two silent Die calls.
        Effect(DataGame::deadBoySound);
        Die(*humanNormal5, false);
        Die(*humanNormal6, false);
        // Turning dynamic hands the halves to physics, which makes them drop; the two men are
        // moved down by tweens instead.
        if (lineLeft) lineLeft->SetBodyType(engine::RigidbodyType2D::Dynamic);
        if (lineRight) lineRight->SetBodyType(engine::RigidbodyType2D::Dynamic);
      })
      .Append(engine::Tweens::MoveY(Target(*humanNormal5), pitY, 0.45f))
      .Join(engine::Tweens::MoveY(Target(*humanNormal6), pitY, 0.45f))
      .AppendCallback(EndStep());
}

// Leaves isRunningStep alone, so `onStop` has to carry the step on to its end. It is copied into
// the callback because it runs after this method has returned.
void PitSuitorsStage::CarDrivesIn(std::function<void()> onStop) {
  CarAnimation(rideCar, true);
  ResumeOrStart(soundCarMove, DataGame::carRunSound);
  GetSequence()
      .Append(engine::Tweens::MoveX(engine::Ref<engine::Object>(carAnim->object()), At(pointJump).x - 3, 1.5f))
      .AppendCallback([this, onStop] {
        Pause(soundCarMove);
        CarAnimation(idleCar, false);
        // Calling an empty std::function throws, so a caller may pass none.
        if (onStop) onStop();
      });
}
