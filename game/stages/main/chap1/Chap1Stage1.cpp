/*
 * Plays the level as a chain of steps that RunStep starts one by one. A step method queues its
 * tweens and returns at once; up to the fight, a late callback reports the end by EndStep or by
 * clearing isRunningStep. The question step clears the flag straight away and leaves the pace to
 * the tap handlers, where one tap registers the listener for the next. Steps build on what earlier
 * ones left behind: poses, looping sounds and the princess's parent.
 */
#include "game/stages/main/chap1/Chap1Stage1.h"

#include <cmath>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiTweens.h"
#include "game/core/AudioManager.h"
#include "game/core/ButtonSelect.h"
#include "game/core/ControllManager.h"
#include "game/core/DataGame.h"
#include "game/core/HandGuide.h"
#include "game/core/LevelManager.h"

STORYBET_REGISTER_COMPONENT(Chap1Stage1, "Chap1Stage1")

namespace {

using PlayingType = AudioManager::PlayingType;


void StopHand() {
  if (HandGuide* hand = HandGuide::instance.get()) hand->StopShowHandGuide();
}

/// Where the hand must stand to point at an interface element: the game-world point under it.
engine::Vec2 GuidePoint(engine::Object* element, const engine::Camera* camera) {
  // An element under no canvas is taken to stand in game-world coordinates already, so its
  // position is used as it is.
  engine::Vec3 p = element->transform().position();
  if (engine::Canvas* canvas = engine::Canvas::NearestCanvasOf(*element)) p = canvas->rootCanvas()->UiToGameWorld(p, camera);
  return {p.x, p.y};
}

/// Negates the x of a local scale: the figure turns round.
engine::Vec3 TurnedRound(engine::Vec3 scale) { return {-scale.x, scale.y, scale.z}; }

}  // namespace

// ---- the stage contract

void Chap1Stage1::OnCreate() {
  ChapStageBase::OnCreate();
  stepAction = StepAction::Step1;
}

void Chap1Stage1::OnStart() {
  ChapStageBase::OnStart();
  TakeCast(human1, human2, princess, king, monter);
  if (levelManager && levelManager->controllManager) levelManager->controllManager->Hide();
  panelTutorialCanvas->worldCamera = cameraGame;
  StartRoutine(RunStep());
}

void Chap1Stage1::SetDataStart() {
  ChapStageBase::SetDataStart();
  if (levelManager) levelManager->SetTextQuest(TypeTextQuest::WhoWon);
}

engine::Routine Chap1Stage1::RunStep() {
  // Raised before the switch because TutorialQuestion clears it before returning; raised
  // afterwards, it would undo that and the chain would take a finished step for a running one.
  isRunningStep = true;
  switch (stepAction) {
    case StepAction::Step1: RideIn(); break;
    case StepAction::Step2: MonsterDrops(); break;
    case StepAction::Step3: Snatch(); break;
    case StepAction::Step4: Pursuit(); break;
    case StepAction::Step5: TutorialQuestion(); break;
    case StepAction::Step6: Fight(); break;
    case StepAction::Step7: Exit(); break;
    default: break;  // past the last step: parked
  }
  co_await WaitForNextStep();
  stepAction = NextStep(stepAction);
  StartRoutine(RunStep());
}

// ---- the story

void Chap1Stage1::RideIn() {  // 9 s
  horseKing->SetAction("Walk", true);
  horsePrincess->SetAction("Walk", true);
  king->SetActionCharacter("Ride Horse", true);
  princess->SetActionCharacter("Ride Horse", true);
  human1->SetActionCharacter("Walk", true);
  human2->SetActionCharacter("Walk", true);
  // Left running at the end of this step: the walk goes on until the monster lands in
  // MonsterDrops, which calls StopLoops.
  Loop(DataGame::walkSound);
  // The column is spaced from this one mark: with x = 4 the king's horse stops at 4, the
  // princess's at 1.5 and the men at -1 and -2.
  const float x = At(targetHumanMoveStep1).x;
  // The riders sit on their horses' saddles and come along; then everybody walks on the spot while
  // the scenery slides by.
  GetSequence()
      .Append(MoveX(horseKing->object(), x, 3))
      .Join(MoveX(horsePrincess->object(), x - 2.5f, 3))
      .Join(MoveX(human1->object(), x - 5, 3))
      .Join(MoveX(human2->object(), x - 6, 3))
      .Append(MoveX(mountain.get(), mountain->transform().position().x - 10, 6))
      .AppendCallback(EndStep());
  // The bubbles have sequences of their own, so they overlap the ride without lengthening it; the
  // last one starts at 5 s, within the 9 s.
  GetSequence()
      .InsertCallback(2, [this] { king->SetEmoji(CharacterEmoji::SlightySmile, 1, 0); })
      .InsertCallback(4, [this] { king->SetEmoji(CharacterEmoji::SlightySmile, 1, 0); })
      .InsertCallback(5, [this] { king->SetEmoji(CharacterEmoji::Love, 2, 0); });
  GetSequence()
      .InsertCallback(1, [this] { princess->SetEmoji(CharacterEmoji::Smile, 1, 0); })
      .InsertCallback(3, [this] { princess->SetEmoji(CharacterEmoji::Laugh, 1, 0); })
      .InsertCallback(4.5f, [this] { princess->SetEmoji(CharacterEmoji::Love, 2, 0); });
}

void Chap1Stage1::MonsterDrops() {  // 0.3 s
  monter->SetActionCharacter("Idle", true);
  Effect(DataGame::evilDropSound, {.volume = 0.3f});
  // Just y changes, so the monster must already be placed above his landing spot. The ride goes on
  // until he lands.
  GetSequence()
      .Append(engine::Tweens::MoveY(engine::Ref<engine::Object>(monter->object()), At(targetMonterMoveStep2).y, 0.3f)
                  .SetEase(engine::Ease::Linear))
      .AppendCallback([this] {
        horseKing->SetAction("Idle", true);
        horsePrincess->SetAction("Idle", true);
        StopLoops();
        human1->SetActionCharacter("Idle", true);
        human2->SetActionCharacter("Idle", true);
        isRunningStep = false;
      });
}

void Chap1Stage1::Snatch() {  // 5 s
  monter->SetActionCharacter("Run", true);
  // Saved before the grab mirrors him, so the set-down can restore his first facing exactly.
  scaleSaveStep3 = monter->object()->transform().localScale();
  Loop(DataGame::runSound);
  king->TurnOnEmoji(CharacterEmoji::Alarm, 0);
  princess->TurnOnEmoji(CharacterEmoji::Fear, 0);
  GetSequence()
      .Append(MoveX(monter->object(), princess->object()->transform().position().x, 2))
      .AppendCallback([this] {  // the grab
        StopLoops();
        Effect(DataGame::screamWomenSound);
        princess->TurnOffEmoji(false);
        monter->SetActionCharacter("HandUp_Run", true);
        // Hung on the hand before the turn below, so that mirroring the monster swings her round
        // together with him.
        HoldPrincess();
        monter->object()->transform().SetLocalScale(TurnedRound(scaleSaveStep3));
      })
      .Append(MoveX(monter->object(), At(targetMonterMoveOutSceenStep3).x, 3))
      .AppendCallback([this] {  // the set-down
        king->TurnOnEmoji(CharacterEmoji::Angry, 0);
        monter->TurnOnEmoji(CharacterEmoji::SlightySmile, 0);
        monter->SetActionCharacter("Idle", true);
        monter->object()->transform().SetLocalScale(scaleSaveStep3);
        princess->SetActionCharacter("Scare", true);
        engine::Object* her = princess->object();
        her->SetParent(object(), true);
        her->transform().SetPosition(monter->object()->transform().position() + engine::Vec3{2, 0, 0});
        // Turned half round about the upright axis: in the plane she stands upright and faces
        // back towards the monster.
        her->transform().SetRotation(0);
        // The changes of parent may leave either sign on her scale, so the sign is forced: 0.8 and
        // -0.8 both become -0.8, where a plain negation would flip one of them wrongly.
        const engine::Vec3 s = her->transform().localScale();
        her->transform().SetLocalScale({-std::abs(s.x), s.y, s.z});
        isRunningStep = false;
      });
}

// The 0.4 s of the king's order, 3 s of running and 0.3 s of camera pan make up the length.
void Chap1Stage1::Pursuit() {  // 3.7 s
  king->SetActionCharacter("Ride HorseandCommand", true);
  const float x = At(targetHumanMoveOutSceenStep3).x;
  GetSequence()
      .AppendInterval(0.4f)
      .AppendCallback([this] {
        human1->SetActionCharacter("Run", true);
        human2->SetActionCharacter("Run", true);
        human1->TurnOnEmoji(CharacterEmoji::Angry, 0);
        human2->TurnOnEmoji(CharacterEmoji::Angry, 0);
        Loop(DataGame::runSound);
      })
      .Append(MoveX(human1->object(), x, 3))
      .Join(MoveX(human2->object(), x - 1.7f, 3))
      .AppendCallback([this] {
        StopLoops();
        human1->SetActionCharacter("Idle", true);
        human2->SetActionCharacter("Idle", true);
        princess->TurnOnEmoji(CharacterEmoji::Fear, 0);
      })
      .Append(MoveX(cameraGame->object(), At(targetCameraMoveToStep3).x, 0.3f))
      .AppendCallback(EndStep());
}

void Chap1Stage1::TutorialQuestion() {
  // Cleared at once and not by the sequence: how long this step lasts depends on the player's
  // taps, not on the tweens.
  isRunningStep = false;
  isQuesting = true;
  ShowButtonSelect(false);
  if (levelManager) levelManager->ShowQuest();
  // Set while the overlay is still transparent, so the 2.2 s before the monster's button appears
  // are covered too.
  bGTutorial->raycastTarget = true;  // from now on a touch outside the tutorial canvas goes nowhere
  GetSequence()
      .AppendInterval(2)
      .Append(engine::Tweens::Fade(engine::Ref<engine::Graphic>(bGTutorial.get()), 0.6f, 0.2f))
      .AppendCallback([this] {  // focus on the monster
        ButtonSelect* button = monter->buttonSelect.get();
        ShowButtonSelect(button);
        // Lifts his figure over the dark overlay until Fight sorts it back. The button and bubble
        // change parent for the same reason: left behind, they would be covered and the tap would
        // be lost.
        monter->SortId("UI", 2);
        engine::Object* panel = panelTutorialCanvas->object();
        if (button) button->object()->SetParent(panel, true);
        if (monter->emojiAndText) monter->emojiAndText->object()->SetParent(panel, true);
        if (button && button->buttonSelect) button->buttonSelect->onClick.AddListener(*this, [this] { OnClickMonter(); });
      });
}

void Chap1Stage1::OnClickMonter() {
  // Just the first tap counts; a second one would add the bet listeners again and restart the
  // hand.
  if (clickButtonMonter || !levelManager) return;
  clickButtonMonter = true;
  StopHand();
  levelManager->ShowBets(false);
  // The hand's points are worked out after the delay, from where the bet buttons stand then, not
  // at the moment of the tap.
  After(0.5f, [this] {
    if (!levelManager) return;
    if (levelManager->textChooseABet) levelManager->textChooseABet->SetActive(true);
    std::vector<engine::Vec2> points;
    for (auto& bet : levelManager->betButtons) {
      if (!bet) continue;
      if (engine::Button* button = bet->button()) button->onClick.AddListener(*this, [this] { OnClickTutorialBet(); });
      points.push_back(GuidePoint(bet->object(), cameraGame.get()));
    }
    if (HandGuide* hand = HandGuide::instance.get()) hand->SetupShowHandGuide(points, 0.3f, -0.15f);
  });
}

void Chap1Stage1::OnClickTutorialBet() {
  // The bet buttons share this handler, so the flag keeps a change of bet from adding a second
  // Play listener.
  if (clickBet || !levelManager) return;
  clickBet = true;
  StopHand();
  if (levelManager->playUIAnim) levelManager->playUIAnim->Play("Show");
  if (levelManager->buttonPlay) levelManager->buttonPlay->onClick.AddListener(*this, [this] { OnClickTutorialPlay(); });
  After(0.3f, [this] {
    // Play can be pressed within these 0.3 s; without this check the hand would appear after
    // OnClickTutorialPlay had already put it away.
    if (clickButtonPlay || !levelManager || !levelManager->buttonPlay) return;
    if (HandGuide* hand = HandGuide::instance.get())
      hand->SetupShowHandGuide({GuidePoint(levelManager->buttonPlay->object(), cameraGame.get())}, 0, 0);
  });
}

// Clears the hints away and no more: it touches neither stepAction nor isRunningStep, so the move
// to the fight is not made here.
void Chap1Stage1::OnClickTutorialPlay() {
  if (clickButtonPlay) return;
  clickButtonPlay = true;
  if (levelManager && levelManager->textChooseABet) levelManager->textChooseABet->SetActive(false);
  StopHand();
}

void Chap1Stage1::Fight() {  // 4.5 s
  bGTutorial->raycastTarget = false;
  // Runs beside the charge. The monster stays sorted above the overlay until it has faded out
  // after 1 s; put back sooner, he would suddenly turn dark.
  GetSequence()
      .Append(engine::Tweens::Fade(engine::Ref<engine::Graphic>(bGTutorial.get()), 0, 1))
      .AppendCallback([this] { monter->SortId("Gameplay", 0); });
  Loop(DataGame::runSound);
  human1->SetActionCharacter("Run", true);
  human2->SetActionCharacter("Run", true);
  // With the monster at x = 12 the men stop at 11 and 10.
  const float x = monter->object()->transform().position().x;
  GetSequence()
      .Append(MoveX(human1->object(), x - 1, 2))
      .Join(MoveX(human2->object(), x - 2, 2))
      .AppendCallback([this] {  // the swordsmen hack at the monster
        StopLoops();
        monter->TurnOnEmoji(CharacterEmoji::Smirk, 0);
        engine::TrackEntry slash = human1->SetActionCharacter("Slash", true);
        human2->SetActionCharacter("Slash", true);
        // Both men swing, but sound and hit follow the first man's animation events, so they are
        // not doubled. The looped Slash goes on raising them until Dead replaces it.
        slash.OnEvent(*this, [this](engine::TrackEntry, const engine::AnimationEvent&) {
          Effect(DataGame::slashSound);
          monter->EffectHit(1.3f);
        });
      })
      .AppendInterval(1.5f)
      .AppendCallback([this] {  // one blow kills both
        Effect(DataGame::kickSound);
        monter->TurnOnEmoji(CharacterEmoji::Angry, 0);
        engine::TrackEntry attack = monter->SetActionCharacter("Attack", false);
        monter->AddActionCharacter("Idle", true, 0);
        // The deaths hang on the attack's animation event, not on a fixed time, so the men fall
        // when the blow lands.
        attack.OnEvent(*this, [this](engine::TrackEntry, const engine::AnimationEvent&) {
          Effect(DataGame::deadBoySound);
          for (HumanSword* victim : {human1.get(), human2.get()}) {
            if (!victim) continue;
            victim->TurnOffEmoji(false);
            victim->SetActionCharacter("Dead", true);
            victim->HandleDestroy();
            victim->ExploreBlood(1.3f);
          }
          for (HumanSword* victim : {human1.get(), human2.get()})
            if (victim) KnockBack(*victim, -0.5f, 0.5f, 0.2f, -1, 0.2f, 0.2f);
        });
      })
      .AppendInterval(1)
      .AppendCallback([this] {
        monter->TurnOnEmoji(CharacterEmoji::Laugh, 0);
        isRunningStep = false;
      });
}

void Chap1Stage1::Exit() {  // ends through ShowEnd's callback, while the monster still runs
  monter->SetActionCharacter("HandUp_Run", true);
  princess->TurnOffEmoji(false);
  princess->SetActionCharacter("Scare", true);
  // Same order as in Snatch, first onto the hand and then the turn, so she is mirrored along with
  // him.
  HoldPrincess();
  monter->object()->transform().SetLocalScale(TurnedRound(monter->object()->transform().localScale()));
  Loop(DataGame::runSound);
  Effect(DataGame::screamWomenSound);
  ShowEnd();
  GetSequence()
      .Append(MoveX(monter->object(), monter->object()->transform().position().x + 10, 3))
      .AppendCallback([] { StopLoops(); });
}

// Serves both the grab and the escape. It takes over the hold point's position and rotation but
// leaves her scale alone, so her facing is not set here.
void Chap1Stage1::HoldPrincess() {
  engine::Object* her = princess->object();
  her->SetParent(handMonter.get(), true);
  her->transform().SetPosition(poinhandMonter->transform().position());
  her->transform().SetRotation(poinhandMonter->transform().rotation());
}
