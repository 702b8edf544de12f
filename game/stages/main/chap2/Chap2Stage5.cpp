/*
 * Runs a scene between one man and two wolves as a chain of steps driven by RunStep, with each
 * beat queueing tweens and callbacks that finish it later. The beats lean on each other's
 * leftovers: a sound, an animation, a facing or a position set in one is still in force in the
 * next. A separate routine turns the man to and fro from the question on; its handle is kept in
 * flipCorotine so that the last beat can stop it before the wolves attack.
 */
#include "game/stages/main/chap2/Chap2Stage5.h"

#include "engine/render/Camera.h"
#include "engine/tween/Tweens.h"
#include "game/core/ButtonSelect.h"
#include "game/core/LevelManager.h"

STORYBET_REGISTER_COMPONENT(Chap2Stage5, "Chap2Stage5")

void Chap2Stage5::OnCreate() {
  ChapStageBase::OnCreate();
  stepAction = StepAction::Step1;
}

void Chap2Stage5::OnStart() {
  ChapStageBase::OnStart();
  TakeCast(humanNormalSparta, wolf1, wolf2);
  StartRoutine(RunStep());
}

void Chap2Stage5::SetDataStart() {
  ChapStageBase::SetDataStart();
  if (levelManager) levelManager->SetTextQuest(TypeTextQuest::WhoWon);
}

engine::Routine Chap2Stage5::RunStep() {
  isRunningStep = true;
  switch (stepAction) {
    case StepAction::Step1: WalkAlong(); break;
    case StepAction::Step2: FirstWolf(); break;
    case StepAction::Step3: SecondWolf(); break;
    // Clears the flag set just above, so this step has nothing to wait for and the chain moves on
    // to Step5.
    case StepAction::Step4: isRunningStep = false; break;  // empty
    case StepAction::Step5: BackToTheMiddle(); break;
    case StepAction::Step6: WolvesCollide(); break;
    default: break;  // past the last step: parked
  }
  co_await WaitForNextStep();
  stepAction = NextStep(stepAction);
  StartRoutine(RunStep());
}

engine::Routine Chap2Stage5::FlipCorotine(engine::Ref<engine::Object> character) {
  isFlip = true;
  if (!character) co_return;
  // Read once, before the loop. Each turn writes this whole saved scale back, so a change made to
  // the scale elsewhere in the meantime is overwritten.
  engine::Vec3 scale = character->transform().localScale();
  while (isFlip) {
    // The wait comes before the turn: an x scale of 1 becomes -1 after 3 s and 1 again after 6 s.
    // The character is tested again after each wait, as it may have gone while the routine was
    // suspended.
    co_await engine::WaitForSeconds(3);
    scale.x = -scale.x;
    if (character) character->transform().SetLocalScale(scale);
  }
}

void Chap2Stage5::WolfAttackBurst() {
  engine::Ref<AudioPlayer> attack = Loop(DataGame::wolfAttackSound);
  // The handle is captured by value, so the timer stops this burst's own sound whatever other
  // loops have started since.
  After(2, [attack] { StopSound(attack); });
}

// Step1: the Spartan walks along smiling while the ground scrolls by (ends at 5 s).
void Chap2Stage5::WalkAlong() {
  // Nothing in this beat stops the walk sound; it carries on into Step2, as does the Walk
  // animation, until he meets the wolf.
  Loop(DataGame::walkSound);
  Face(*humanNormalSparta, Side::Left);
  humanNormalSparta->SetActionCharacter("Walk", true);
  humanNormalSparta->TurnOnEmoji(CharacterEmoji::SlightySmile, 0);
  // His own x stays put: the ground slides 10 units to the right in 5 s, which reads as him
  // walking left.
  GetSequence().Append(engine::Tweens::MoveX(ground, At(ground).x + 10, 5)).AppendCallback(EndStep());
}

// Step2: he walks into the first wolf (ends at 4 s).
void Chap2Stage5::FirstWolf() {
  wolf1->SetActionCharacter("Idle", true);
  engine::Ref<engine::Object> camera(cameraGame ? cameraGame->object() : nullptr);
  GetSequence()
      .Append(engine::Tweens::MoveX(camera, -7, 3))
      .Join(engine::Tweens::MoveX(Target(*humanNormalSparta), At(position1).x, 3))
      .AppendCallback([this] {
        // StopLoops has to come before the burst, because the burst's sound is itself started
        // through Loop.
        StopLoops();
        WolfAttackBurst();
        Effect(DataGame::screamMaleSound);
        wolf1->SetActionCharacter("Attack1", true);
        wolf1->TurnOnEmoji(CharacterEmoji::Angry, 0);
        humanNormalSparta->SetActionCharacter("Scare", true);
        humanNormalSparta->TurnOnEmoji(CharacterEmoji::Fearfull, 0);
      })
      .AppendInterval(1)
      .AppendCallback(EndStep());
}

// Step3: he runs the other way into the second wolf (ends at 4 s).
void Chap2Stage5::SecondWolf() {
  const float x2 = At(position2).x;
  wolf2->SetActionCharacter("Attack1", true);
  wolf2->TurnOnEmoji(CharacterEmoji::Angry, 0);
  // The second wolf's x is overwritten, whatever it was; its height is kept. With position2 at x =
  // 4 the wolf stands at 10, the Spartan stops at 5 and the camera then centres on 5.
  wolf2->object()->transform().SetPosition({x2 + 6, At(*wolf2).y, 0});
  Face(*humanNormalSparta, Side::Right);
  humanNormalSparta->SetActionCharacter("Run", true);
  Loop(DataGame::runSound);
  engine::Ref<engine::Object> camera(cameraGame ? cameraGame->object() : nullptr);
  GetSequence()
      .Append(engine::Tweens::MoveX(Target(*humanNormalSparta), x2 + 1, 3))
      .AppendCallback([this] {
        StopLoops();
        WolfAttackBurst();
        Effect(DataGame::screamMaleSound);
        humanNormalSparta->SetActionCharacter("Scare", true);
        humanNormalSparta->TurnOnEmoji(CharacterEmoji::Fearfull, 0);
      })
      .Append(engine::Tweens::MoveX(camera, x2 + 1, 1))
      .AppendCallback(EndStep());
}

// Step5: he backs to the middle while the first wolf comes up; then he turns to and fro (the
// question at 3 s).
void Chap2Stage5::BackToTheMiddle() {
  const float x2 = At(position2).x;
  // Taken before he starts to move, so the wolf's goal below is measured from where Step3 left
  // him, not from the middle. With position2 at x = 4 he backs from 5 to 4, the first wolf stops
  // at 5 - 6 = -1 and the second still waits at 10.
  const float spartanX = At(*humanNormalSparta).x;
  // He still faces right from Step3, so walking backwards takes him left. He covers one unit in 3
  // s, and the animation runs at half speed to suit.
  humanNormalSparta->SetActionCharacter("Walk_Back", true).SetTimeScale(0.5f);
  GetSequence().Append(engine::Tweens::MoveX(Target(*humanNormalSparta), x2, 3)).AppendCallback([this] {
    humanNormalSparta->SetActionCharacter("Scare", true);
    Face(*humanNormalSparta, Side::Left);
  });
  wolf1->SetActionCharacter("Run", true);
  engine::Ref<AudioPlayer> wolfRun = Loop(DataGame::wolfRunSound);
  GetSequence().Append(engine::Tweens::MoveX(Target(*wolf1), spartanX - 6, 3)).AppendCallback([this, wolfRun] {
    wolf1->SetActionCharacter("Attack1", true);
    StopSound(wolfRun);
    WolfAttackBurst();
    // Both sequences last 3 s. The turn routine works from the scale it finds when it begins, so
    // changing either length shifts that moment against the Face call above.
    flipCorotine = StartRoutine(FlipCorotine(Target(*humanNormalSparta)));
    QuestionStep();
  });
}

// Step6, after Play: the wolves leap from both sides, he ducks, they crash above him and die.
void Chap2Stage5::WolvesCollide() {
  // Without this he would go on turning every 3 s through the attack. The handle is empty if the
  // question never started the routine, hence the test. He keeps the facing of his last turn, as
  // nothing below sets a new one.
  if (flipCorotine.state()) StopRoutine(flipCorotine);
  const engine::Vec3 spartan = At(*humanNormalSparta);
  const engine::Vec3 air = At(position3);
  for (WolfScript* w : {wolf1.get(), wolf2.get()}) w->SetActionCharacter("Run", true);
  Loop(DataGame::runSound);
  // The parts last 0.6 s of run-up, 0.5 s of leap and 0.7 s of fall, 1.8 s in all. With the
  // Spartan at x = 4 the wolves take off from 1 and 7, and both leap to the same point in the air.
  GetSequence()
      .Append(engine::Tweens::MoveX(Target(*wolf1), spartan.x - 3, 0.6f))
      .Join(engine::Tweens::MoveX(Target(*wolf2), spartan.x + 3, 0.6f))
      .AppendCallback([this] {
        StopLoops();
        Effect(DataGame::wolfJumpSound);
        for (WolfScript* w : {wolf1.get(), wolf2.get()}) w->SetActionCharacter("Jump", true);
        // The duck starts on the next update.
        GetSequence().AppendCallback([this] {
          humanNormalSparta->SetActionCharacter("Bend_Down", false).OnEvent(*this, [this](engine::TrackEntry duck, const engine::AnimationEvent&) {
            // Freezes the duck at its event, so he stays bent under the crash until Idle replaces
            // the animation at the end.
            duck.SetTimeScale(0);
            if (smokeEffect) smokeEffect->Play();
          });
        });
      })
      .Append(engine::Tweens::Jump(Target(*wolf1), air, 0.1f, 1, 0.5f).SetEase(engine::Ease::Linear))
      .Join(engine::Tweens::Jump(Target(*wolf2), air, 0.1f, 1, 0.5f).SetEase(engine::Ease::Linear))
      .AppendCallback([this] {
        Effect(DataGame::exploreCollionSound);
        for (WolfScript* w : {wolf1.get(), wolf2.get()}) {
          w->SetActionCharacter("Fall", false);
          w->TurnOffEmoji(true);
        }
      })
      .Append(engine::Tweens::MoveY(Target(*wolf1), spartan.y, 0.7f))
      .Join(engine::Tweens::MoveY(Target(*wolf2), spartan.y, 0.7f))
      .AppendCallback([this] {
        Effect(DataGame::wolfDieSound);
        // A picked wolf's button goes with him; a picked Spartan's stays.
        if (wolf1->buttonSelect && wolf1->buttonSelect->isSelected)
          wolf1->buttonSelect->Hide();
        else if (wolf2->buttonSelect && wolf2->buttonSelect->isSelected)
          wolf2->buttonSelect->Hide();
        for (WolfScript* w : {wolf1.get(), wolf2.get()}) {
          // Queued behind the Fall begun at the collision, not set in its place, so the fall can
          // play out first.
          w->AddActionCharacter("Dead", true, 0);
          w->HandleDestroy();
        }
        humanNormalSparta->SetActionCharacter("Idle", true);
        humanNormalSparta->TurnOnEmoji(CharacterEmoji::Smile, 0.5f);
        ShowEnd();
      });
}
