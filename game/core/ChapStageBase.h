#pragma once
// Base of every stage: the root component of a level scene that tells one story as a step chain.
//
// The contract each stage class keeps:
//   - a nested `enum class StepAction { Step1, Step2, ... }` and a field `stepAction` (the step to
//     run next);
//   - its creation hook: the base's, then stepAction = Step1;
//   - its before-first-frame hook: the base's, then `chapStage` on its characters, then
//     StartRoutine(RunStep());
//   - its SetDataStart: the base's, then levelManager->SetTextQuest(...);
//   - its step routine, one block per step:
//       engine::Routine MyStage::RunStep() {
//         isRunningStep = true;
//         switch (stepAction) {
//           case StepAction::Step1: WalkToX(*king, pointMeet->transform().position().x, 2, EndStep()); break;
//           ...
//           default: break;  // past the last step: the chain parks here
//         }
//         co_await WaitForNextStep();
//         stepAction = NextStep(stepAction);
//         StartRoutine(RunStep());
//       }
// A step's last event clears isRunningStep (EndStep()); the question step instead calls
// QuestionStep(). The chain waits while the question is open, and parks past its last step until
// ShowEnd's callback lets it advance once more. Every sequence comes from GetSequence, so teardown
// kills them all without their callbacks.
//
// The stage idioms (WalkToX / WalkBy / WalkTo, DeathRoutine, KnockBack) are templates over the
// character type: anything with the characters' operations (SetActionCharacter, AddActionCharacter,
// ExploreBlood, TurnOffEmoji, TurnOffEmojiAndTextVoice, HandleDestroy) can act in them.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/routine/Routine.h"
#include "engine/tween/Tween.h"
#include "engine/tween/Tweens.h"
#include "game/core/AudioManager.h"
#include "game/core/AudioPlayer.h"
#include "game/core/ButtonSelect.h"
#include "game/core/DataGame.h"
#include "game/core/ModeGame.h"

class LevelManager;

/// How a walk of a stage idiom looks and sounds (ChapStageBase::WalkStyle); the defaults are the
/// common walk. Outside the class so that its member defaults are known where the idioms' default
/// arguments use them.
struct StageWalkStyle {
  const char* animation = "Walk";
  const char* sound = DataGame::walkSound;
  float volume = 1;
  /// The looped animation at the mark.
  const char* idle = "Idle";
  /// No step sound at all.
  bool silent = false;
};

class ChapStageBase : public engine::Component {
 public:
  /// Set while the current step is still running.
  bool isRunningStep = false;
  /// Set while the question is open (from the question step until Play).
  bool isQuesting = false;
  /// Set when the end delay has passed.
  bool isEnding = false;
  /// Set by the first ShowEnd; later calls do nothing.
  bool isShowEnd = false;
  /// The stage's choice buttons, taken at SetDataStart (kept after they return to their pool).
  std::vector<engine::Ref<ButtonSelect>> buttonSelects;
  /// The level controller, given by SetLevelManager.
  engine::Ref<LevelManager> levelManager;
  /// Every sequence made through GetSequence and not yet killed.
  std::vector<engine::Sequence> sequenceList;
  /// The player of the question sound, or none.
  engine::Ref<AudioPlayer> soundAnswer;
  /// Seconds of game time from ShowEnd to the result check.
  float timeDelayShowEnd = 2.5f;
  /// The main camera, taken at creation.
  engine::Ref<engine::Camera> cameraGame;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    f.Add("isRunningStep", &ChapStageBase::isRunningStep);
    f.Add("isQuesting", &ChapStageBase::isQuesting);
    f.Add("isEnding", &ChapStageBase::isEnding);
    f.Add("isShowEnd", &ChapStageBase::isShowEnd);
    f.Add("buttonSelects", &ChapStageBase::buttonSelects);
    f.Add("soundAnswer", &ChapStageBase::soundAnswer);
    f.Add("timeDelayShowEnd", &ChapStageBase::timeDelayShowEnd);
    f.Add("cameraGame", &ChapStageBase::cameraGame);
  }

  bool IsQuesting() const { return isQuesting; }
  void IsQuesting(bool value) { isQuesting = value; }

  // ---- virtual operations (a stage overrides only OnCreate, OnStart and SetDataStart)
  /// cameraGame = the main camera.
  void OnCreate() override;
  /// Nothing in the base.
  void OnStart() override;
  /// Called once by LevelManager::SetDataStartStage after SetLevelManager: takes the active choice
  /// buttons with their handlers, shows the story banner and puts the Play handler on the level
  /// manager's Play button.
  virtual void SetDataStart();
  /// Teardown, before the stage's object is destroyed: sequences killed, hand guide stopped, Play
  /// handler removed, camera back at (0, 0, -10) and unparented.
  virtual void DestroyStage();
  /// Stores the level manager; the Play button goes to "Idle" (hidden).
  virtual void SetLevelManager(LevelManager* levelManager);
  /// The question's choices: banner hidden, music paused, question sound, every choice shown, and
  /// with `haveHandGuide` the hand cycling over them.
  virtual void ShowButtonSelect(bool haveHandGuide);
  /// The question of every stage but the tutorial: choices with the hand, question text, bets with
  /// the first one preselected.
  virtual void ShowQuestBetsButtonSelect();
  /// Only `buttonSelect` shown, with the hand over it (the tutorial).
  virtual void ShowButtonSelect(ButtonSelect* buttonSelect);
  /// The outcome is decided: timeDelayShowEnd seconds later, the result check. Only the first call
  /// counts.
  virtual void ShowEnd();

  // ---- non-virtual
  /// A new sequence owned by the stage: it starts by itself at the next tween update and is killed
  /// without its callbacks when the stage goes, so they may use the stage freely.
  engine::Sequence GetSequence();
  /// Kills every owned sequence without running its callbacks and empties the list.
  void KillAllSequences();
  /// Win when a choice button is both correct and selected; advances and saves the level, game
  /// time back to 1, then (after a possible interstitial) the result panel, sound and event.
  void CheckResult();

  /// The handlers, public for the scene's buttons and the tests.
  void OnClickButtonSelect(ButtonSelect* buttonSelect);
  void OnClickPlay();

  void OnDestroy() override;

 protected:
  // ---- the step chain
  /// Waits (checking every frame) until the step has ended and the question is closed.
  engine::detail::WaitAwaiter WaitForNextStep();
  /// The step after `step`.
  template <class Step>
  static Step NextStep(Step step) {
    return static_cast<Step>(static_cast<int>(step) + 1);
  }
  /// A callback that ends the running step (for a sequence or handler owned by the stage).
  std::function<void()> EndStep();
  /// The question step's last beat: the step ends, the question opens, choices, question and bets
  /// show.
  void QuestionStep();
  /// `callback` after `seconds` of game time, in an owned sequence.
  engine::Sequence After(float seconds, std::function<void()> callback);

  // ---- the stage idioms
  using WalkStyle = StageWalkStyle;
  static WalkStyle Run() { return {"Run", DataGame::runSound, 1, "Idle", false}; }

  /// Walk along world x to `x` in `duration` seconds (linear); at the mark the step sound stops,
  /// the idle loops and `onArrive` runs. Returns the sequence (to join more to it).
  template <class C>
  engine::Sequence WalkToX(C& walker, float x, float duration, std::function<void()> onArrive = {},
                           const WalkStyle& style = {}) {
    return Walk(walker, engine::Tweens::MoveX(engine::Ref<engine::Object>(walker.object()), x, duration),
                std::move(onArrive), style);
  }
  /// The same by an offset along x from where the walker is now.
  template <class C>
  engine::Sequence WalkBy(C& walker, float dx, float duration, std::function<void()> onArrive = {},
                          const WalkStyle& style = {}) {
    return WalkToX(walker, walker.object()->transform().position().x + dx, duration, std::move(onArrive), style);
  }
  /// The same to a world point.
  template <class C>
  engine::Sequence WalkTo(C& walker, engine::Vec3 to, float duration, std::function<void()> onArrive = {},
                          const WalkStyle& style = {}) {
    return Walk(walker, engine::Tweens::Move(engine::Ref<engine::Object>(walker.object()), to, duration),
                std::move(onArrive), style);
  }

  /// What a death routine switches off on the victim's bubble.
  enum class BubbleOff { Emoji, EmojiAndText, None };
  /// The death routine: death sound (0.8; none when `sound` is null, for a site that played it
  /// already), blood `bloodHeight` above the victim, bubble off, "Fall" then "Dead" looped, and the
  /// victim blinks out (HandleDestroy).
  template <class C>
  void DeathRoutine(C& victim, const char* sound = DataGame::deadBoySound, float bloodHeight = 1.3f,
                    BubbleOff bubble = BubbleOff::Emoji) {
    if (AudioManager* audio = AudioManager::Instance(); audio && sound) audio->PlayEffect(sound, 0.8f, 0);
    victim.ExploreBlood(bloodHeight);
    if (bubble == BubbleOff::Emoji) victim.TurnOffEmoji(true);
    else if (bubble == BubbleOff::EmojiAndText) victim.TurnOffEmojiAndTextVoice();
    victim.SetActionCharacter("Fall", false);
    victim.AddActionCharacter("Dead", true, 0);
    victim.HandleDestroy();
  }

  /// The knock-back: two single jumps of the victim from where it stands now, to x0 + a1 (power
  /// p1, d1 seconds) and then to x0 + a2 (power p2, d2 seconds), linear.
  template <class C>
  engine::Sequence KnockBack(C& victim, float a1, float p1, float d1, float a2, float p2, float d2) {
    engine::Object* o = victim.object();
    const engine::Vec3 start = o->transform().position();
    engine::Ref<engine::Object> target(o);
    return GetSequence()
        .Append(engine::Tweens::Jump(target, {start.x + a1, start.y, start.z}, p1, 1, d1).SetEase(engine::Ease::Linear))
        .Append(engine::Tweens::Jump(target, {start.x + a2, start.y, start.z}, p2, 1, d2).SetEase(engine::Ease::Linear));
  }

 private:
  template <class C>
  engine::Sequence Walk(C& walker, engine::Tween move, std::function<void()> onArrive, const WalkStyle& style) {
    walker.SetActionCharacter(style.animation, true);
    engine::Ref<AudioPlayer> step;
    if (!style.silent)
      if (AudioManager* audio = AudioManager::Instance())
        step = engine::Ref<AudioPlayer>(audio->PlayLooppedSound(style.sound, style.volume, 0));
    engine::Ref<C> who(&walker);
    const std::string idle = style.idle;
    return GetSequence().Append(move.SetEase(engine::Ease::Linear)).AppendCallback([who, step, idle, onArrive] {
      if (step) step->Stop();
      if (who) who->SetActionCharacter(idle, true);
      if (onArrive) onArrive();
    });
  }

  void BindPlayButton();
  void UnbindPlayButton();

  engine::EventListenerId playListener_ = 0;
};
