/*
 * Plays the betrayal and the ambush through a self-restarting RunStep: it raises isRunningStep,
 * launches one beat, waits, advances stepAction and starts itself again. Each beat sets up its
 * timeline and returns; a late callback then ends the step, except that SpartansMarchIn passes to
 * QuestionStep and Ambush to ShowEnd. The beats depend on what earlier ones left behind: FlashCut
 * puts the creature and the camera at the camp, MarchToThePass brings both to the pass and hides
 * the archers, and Ambush shoots from those hiding places.
 */
#include "game/stages/main/chap2/Chap2Stage8.h"

#include "engine/render/Camera.h"
#include "engine/tween/Tweens.h"
#include "game/actors/FlashPanel.h"
#include "game/core/LevelManager.h"

STORYBET_REGISTER_COMPONENT(Chap2Stage8, "Chap2Stage8")

using engine::Tweens::MoveX;

void Chap2Stage8::OnCreate() {
  ChapStageBase::OnCreate();
  stepAction = StepAction::Step1;
}

void Chap2Stage8::OnStart() {
  ChapStageBase::OnStart();
  TakeCast(swordSpartaLeft, swordSpartaCenter, swordSpartaRight, kingSparta, gollum, archerPersianLeft, archerPersianRight, persianSlaveLeft, persianSlaveRight, persianKing);
  StartRoutine(RunStep());
}

void Chap2Stage8::SetDataStart() {
  ChapStageBase::SetDataStart();
  // With no level manager the question text is skipped.
  if (levelManager) levelManager->SetTextQuest(TypeTextQuest::WhoWon);
}

engine::Routine Chap2Stage8::RunStep() {
  isRunningStep = true;
  switch (stepAction) {
    case StepAction::Step1: Refusal(); break;
    case StepAction::Step2: FlashCut(); break;
    // Nothing is scheduled here, so the flag is lowered directly.
    case StepAction::Step3: isRunningStep = false; break;  // empty
    case StepAction::Step4: Betrayal(); break;
    case StepAction::Step5: MarchToThePass(); break;
    case StepAction::Step6: SpartansMarchIn(); break;
    case StepAction::Step7: Ambush(); break;
    default: break;  // past the last step: parked
  }
  co_await WaitForNextStep();
  stepAction = NextStep(stepAction);
  // The new routine picks its beat from stepAction, so this must follow the advance.
  StartRoutine(RunStep());
}

void Chap2Stage8::Say(CharacterBase& who, const char* text, float width, float height) {
  Talk();
  who.TurnOnTextVoice(text, 0, width, height);
}

void Chap2Stage8::ShootDead(HumanBow& archer, HumanSwordSparta& victim) {
  // Two waits follow, one for the bow's release and one for the arrow's flight, so both figures
  // are held as Refs and tested again after each.
  engine::Ref<HumanBow> shooter(&archer);
  engine::Ref<HumanSwordSparta> target(&victim);
  OnceThenIdle(archer, "Bow_Attack", [shooter, target] {
    Effect(DataGame::hitSound);
    // If either figure is gone by the release, the sound has still played but no arrow flies and
    // nobody dies.
    if (!shooter || !target) return;
    shooter->Shot(
        target->object(),
        [target] {
          if (target) DeathRoutine(*target, DataGame::deadBoySound, 1.3f, BubbleOff::None);
        },
        true);
  });
}

// ---- the steps

// Step1: the creature asks to join; the Spartan king mocks him (7 s).
void Chap2Stage8::Refusal() {
  PlayLooped({persianSlaveLeft.get(), persianSlaveRight.get()}, "Idle2");
  PlayLooped({swordSpartaLeft.get(), swordSpartaCenter.get(), swordSpartaRight.get(), kingSparta.get(), gollum.get()}, "Idle");
  // All delays in this step count from its start, so moving one line does not shift those after
  // it.
  After(1, [this] { Say(*gollum, "I wanna join"); });
  After(3, [this] { Say(*kingSparta, "No you noob"); });
  After(5, [this] { gollum->TurnOnEmoji(CharacterEmoji::Angry, 0); });
  After(6, [this] { kingSparta->TurnOnEmoji(CharacterEmoji::QuintingTongue, 0); });
  After(7, EndStep());
}

// Step2: the creature walks off; under a flash the story cuts to the Persian camp (1.7 s).
void Chap2Stage8::FlashCut() {
  Face(*gollum, Side::Right);
  gollum->SetActionCharacter("Walk", true);
  engine::Ref<AudioPlayer> walk = Loop(DataGame::walkSound);
  // The Ref stays empty when the stage has no camera.
  engine::Ref<engine::Object> camera(cameraGame ? cameraGame->object() : nullptr);
  const float campX = At(pointCameraCenterStep2).x;
  // The beats run end to end: 1.5 s of walking, 0.2 s under the flash, a camera move of zero
  // length, then the fade out, which gives 1.7 s.
  GetSequence()
      .Append(MoveX(Target(*gollum), gollum->transform().position().x + 4, 1.5f))
      .AppendCallback([this, walk] {
        // Sets the whole position, not just x, so he leaves the end of his walk at once and is
        // waiting at the camp when the camera arrives.
        gollum->transform().SetPosition(At(pointGollumMoveOutScreen));
        StopSound(walk);
        // The flash is optional: without a panel the cut still happens, only bare. The 0.2 s
        // interval that follows matches the time passed here, so the camera jumps after it.
        if (FlashPanel* flash = FlashPanel::intance.get()) flash->TurnOnFlash(0.2f);
        gollum->SetActionCharacter("Idle", true);
      })
      .AppendInterval(0.2f)
      .Append(MoveX(camera, campX, 0))
      .AppendCallback([this] {
        if (FlashPanel* flash = FlashPanel::intance.get()) flash->TurnOffFlash(0.2f);
        isRunningStep = false;
      });
}

// Step4: the creature shows the Persian king the Spartans' way (7.5 s).
void Chap2Stage8::Betrayal() {
  // The longest line of the stage gets a 305 x 115 bubble in place of the default 250 x 95.
  Say(*gollum, "I knew the way that Sparta would go.", 305, 115);
  After(2, [this] { Say(*persianKing, "Show me"); });
  After(4, [this] { Say(*gollum, "That way"); });
  After(6, [this] { persianKing->TurnOnEmoji(CharacterEmoji::Smile, 0); });
  After(7.5f, EndStep());
}

// Step5: the camera rides with the creature to the pass, the Persians follow and the archers go
// into hiding behind the rocks (11.5 s; the creature's walk out of the pass goes on to 12.5 s).
void Chap2Stage8::MarchToThePass() {
  const float pass = At(pointGolemMoveToMountain).x;
  const float out = At(pointGolemMoveToMountainOut).x;
  const float hide = At(pointCharacterArcherPersianHide).x;

  // The creature, with the camera on him.
  Face(*gollum, Side::Left);
  gollum->SetActionCharacter("Walk", true);
  engine::Ref<AudioPlayer> gollumWalk = Loop(DataGame::walkSound);
  // As his child the camera follows the 6 s walk without a tween of its own.
  if (cameraGame) cameraGame->transform().SetParent(&gollum->transform());
  GetSequence()
      .Append(MoveX(Target(*gollum), pass, 6))
      .AppendCallback([this, pass, gollumWalk] {
        engine::Transform& t = gollum->transform();
        // Puts him exactly on the pass in x and on z 0, keeping his height.
        t.SetPosition({pass, t.position().y, 0});
        gollum->SetActionCharacter("Idle", true);
        StopSound(gollumWalk);
        // The camera is released before he turns and walks on, so it stays at the pass for the
        // Persians and the later steps.
        if (cameraGame) cameraGame->transform().SetParent(nullptr);
        Face(*gollum, Side::Right);
        gollum->SetTextVoice("....", 3, 0, kBubbleWidth, kBubbleHeight);
        Talk();
      })
      .AppendInterval(2.5f)
      .AppendCallback([this, gollumWalk] {
        gollum->SetActionCharacter("Walk", true);
        Face(*gollum, Side::Left);
        // Restarts the player stopped at the pass instead of creating a second loop; the last
        // callback stops it again.
        if (gollumWalk) gollumWalk->Replay();
      })
      .Append(MoveX(Target(*gollum), out, 4))
      .AppendCallback([gollumWalk] { StopSound(gollumWalk); });

  // The Persians.
  PlayLooped({persianSlaveLeft.get(), persianSlaveRight.get()}, "Carry");
  PlayLooped({archerPersianLeft.get(), archerPersianRight.get()}, "Walk");
  engine::Ref<AudioPlayer> persiansWalk = Loop(DataGame::walkSound);
  // This sequence runs beside the creature's: 6 + 2.5 + 3 = 11.5 s against his 6 + 2.5 + 4 = 12.5
  // s. The step ends with this one, and Step6 does not use the creature, so his last second may
  // run into it.
  GetSequence()
      .Append(MoveX(groupCharacterPersian, pass + 3, 6))
      .AppendCallback([this, persiansWalk] {
        StopSound(persiansWalk);
        PlayLooped({persianSlaveLeft.get(), persianSlaveRight.get()}, "Idle2");
        PlayLooped({archerPersianLeft.get(), archerPersianRight.get()}, "Idle");
        persianKing->TurnOnEmoji(CharacterEmoji::QuintingTongue, 0);
      })
      .AppendInterval(2.5f)
      .AppendCallback([this, persiansWalk] {
        if (persiansWalk) persiansWalk->Replay();
        // Only the archers go on from here; the king and his bearers stay where the group stopped,
        // 3 beyond the pass.
        PlayLooped({archerPersianLeft.get(), archerPersianRight.get()}, "Walk");
        Face(*archerPersianLeft, Side::Right);
        Face(*archerPersianRight, Side::Right);
      })
      .Append(MoveX(Target(*archerPersianLeft), hide, 3))
      .Join(MoveX(Target(*archerPersianRight), hide + 1, 3))
      .AppendCallback([this, persiansWalk] {
        Face(*archerPersianLeft, Side::Left);
        Face(*archerPersianRight, Side::Left);
        StopSound(persiansWalk);
        archerPersianLeft->SortId("Default", -6);
        archerPersianRight->SortId("Default", -6);
        // The walk changed only x and ended 1 apart; the exact hiding places are set here in one
        // jump, together with the new sorting order.
        archerPersianLeft->transform().SetPosition(At(pointArcherLeft));
        archerPersianRight->transform().SetPosition(At(pointArcherRight));
        PlayLooped({archerPersianLeft.get(), archerPersianRight.get()}, "Idle");
        isRunningStep = false;
      });
}

// Step6: the Spartans march into the pass; the Persian king taunts them; the question at 6.5 s.
void Chap2Stage8::SpartansMarchIn() {
  CharacterBase* const spartans[] = {swordSpartaLeft.get(), swordSpartaCenter.get(), swordSpartaRight.get(), kingSparta.get()};
  // This loop has no null test, unlike PlayLooped, and relies on the four figures being Required
  // fields.
  for (CharacterBase* c : spartans) c->SetActionCharacter("Walk", true);
  // Clears the mocking face he has worn since Step1.
  kingSparta->TurnOffEmoji(true);
  engine::Transform& group = groupCharacterSparta->transform();
  // The group jumps to the way out of the pass before its walk starts, keeping its height.
  group.SetPosition({At(pointGolemMoveToMountainOut).x, group.position().y, 0});
  engine::Ref<AudioPlayer> walk = Loop(DataGame::walkSound);
  GetSequence().Append(MoveX(groupCharacterSparta, At(pointCharacterSpartaMoveInStep6).x, 4)).AppendCallback([this, walk] {
    StopSound(walk);
    PlayLooped({swordSpartaLeft.get(), swordSpartaCenter.get(), swordSpartaRight.get(), kingSparta.get()}, "Idle");
  });
  // Counted from the start of the step: the march takes 4 s, so the taunt comes half a second
  // after the halt. A longer march would need these delays moved as well.
  After(4.5f, [this] {
    Talk();
    persianKing->SetActionCharacter("Sit Down Command", true);
    persianKing->TurnOnEmoji(CharacterEmoji::Smirk, 0);
  });
  After(5.5f, [this] {
    kingSparta->TurnOnEmoji(CharacterEmoji::Angry, 0);
    persianKing->TurnOnEmoji(CharacterEmoji::Prostrate, 0);
  });
  After(6.5f, [this] { QuestionStep(); });
}

// Step7, after Play: "Kill them": the hidden archers shoot the outer swordsmen dead, the king and
// the middle swordsman flee; the end at 7 s.
void Chap2Stage8::Ambush() {
  persianKing->SetActionCharacter("Sit Down Command", true);
  persianKing->SetTextVoice("Kill them", 3, 0, kBubbleWidth, kBubbleHeight);
  Talk();
  After(2, [this] {
    ShootDead(*archerPersianLeft, *swordSpartaLeft);
    ShootDead(*archerPersianRight, *swordSpartaRight);
    // One bow sound serves both shots, which start together.
    Effect(DataGame::archerSound);
  });
  // The goal lies 2 past the x where the group came in. Both runners share it and the same 3 s, so
  // the one who starts farther away runs faster.
  const float flee = At(pointGolemMoveToMountainOut).x + 2;
  // Times are absolute here: the flight starts at 4 s and lasts 3 s, so the end comes just as it
  // finishes.
  GetSequence()
      .InsertCallback(4,
                      [this] {
                        Effect(DataGame::screamMaleSound);
                        Face(*kingSparta, Side::Left);
                        Face(*swordSpartaCenter, Side::Left);
                        PlayLooped({kingSparta.get(), swordSpartaCenter.get()}, "Run");
                        kingSparta->TurnOnEmoji(CharacterEmoji::Fear, 0);
                        persianKing->TurnOnEmoji(CharacterEmoji::Smirk, 0);
                      })
      .Insert(4, MoveX(Target(*kingSparta), flee, 3))
      .Insert(4, MoveX(Target(*swordSpartaCenter), flee, 3))
      .InsertCallback(7, [this] { ShowEnd(); });
}
