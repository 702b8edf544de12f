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
// The stage vocabulary: what every story does, one word each, so that a step reads as its story.
// Read this first; every stage script is written in these words.
//
//   cast       TakeCast(king, dragon, ...)       the stage becomes `chapStage` of each (any type)
//              Cast(king, dragon, ...)           the live ones as CharacterBase*, to act on together
//   sounds     Effect(sound)                     one-shot effect, volume 0.8, at once
//              Effect(sound, {.volume = 1, .delay = 0.14f})   named: a delay never reads as a volume
//              Loop(sound) / Loop(sound, {.volume = 0.25f})   looped sound; its player, kept or not
//              KeepLoop(soundWalk, sound)        the stage's kept loop resumed, or started the first time
//              StopLoops()                       every looped sound at once
//              PauseSound(p) / ResumeSound(p) / StopSound(p)  a kept player, when there is one
//   facing     Face(who, Side::Left)             local scale (-1, 1, 1); Side::Right (1, 1, 1)
//              Mirror(who)                       x of the local scale negated
//   marks      At(mark) / X(mark)                world position / x of a way-point or a figure, read now
//              Target(who)                       the object a tween of `who` moves
//              MoveX(who, X(mark), seconds)      a linear move along x, nothing else
//   walks      WalkToX(who, X(mark), seconds, then)   "Walk" looped, step sound, linear move,
//              WalkBy(who, dx, ...), WalkTo(who, At(mark), ...)   at the mark the idle and `then`
//              WalkStyle: Run(), {.sound = ..., .volume = 0.25f}, {.silent = true}, and
//              {.keep = &soundWalk}: the step sound is the stage's kept player, resumed by each
//              walk and paused at each mark, so one sound runs on across steps
//   deaths     DeathRoutine(victim)              death sound, blood 1.3 up, bubble off, "Fall",
//              DeathRoutine(v, sound, 2.6f, BubbleOff::None)  "Dead" looped, the blink out
//   knock-back KnockBack(victim, a1, p1, d1, a2, p2, d2)   two linear jumps from where it stands
//   time       After(t, [this] { ... })          "at t s, do": game time, in an owned sequence
//              co_await sequence;                a step routine waits for a tween to end
//              co_await engine::WaitForEvent(entry, "hit") / engine::WaitForComplete(entry)
//                                                 ... or for an animation's event or its end
//   steps      EndStep() ends the running step; QuestionStep() is the question step's last beat
//
// Whatever a stage's story needs from its scene (its characters and marks) is registered with
// engine::Required; a level file without one is refused when it is read, naming the file and the
// field, so a step never meets a missing character.
//
// A whole step (the guard's death in a lift story):
//
//   case StepAction::Step3:  // the guard walks to the door; the thief knocks him down
//     WalkToX(*guard, X(pointDoor), 2, [this] {
//       Effect(DataGame::kickSound);
//       thief->SetActionCharacter("Attack", false);
//       DeathRoutine(*guard);
//       KnockBack(*guard, 0.5f, 0.5f, 0.2f, 1, 0.2f, 0.2f).AppendCallback(EndStep());
//     }, {.keep = &soundWalk});
//     break;
#include <functional>
#include <string>
#include <vector>

#include "engine/anim/AnimationState.h"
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

class CharacterBase;
class LevelManager;

/// How a one-shot effect plays: the stories' usual volume 0.8, at once.
struct EffectPlay {
  float volume = 0.8f;
  /// Seconds before it sounds.
  float delay = 0;
};
/// How a looped sound plays: full volume, at once.
struct LoopPlay {
  float volume = 1;
  /// Seconds before it sounds.
  float delay = 0;
};
/// How a walk looks and sounds; the defaults are the common walk.
struct WalkStyle {
  const char* animation = "Walk";
  const char* sound = DataGame::walkSound;
  float volume = 1;
  /// The looped animation at the mark.
  const char* idle = "Idle";
  /// No step sound at all.
  bool silent = false;
  /// A step-sound player the stage keeps across walks: a walk resumes it (starting it the first
  /// time) and pauses it at the mark, so one sound runs on from walk to walk. Null: the walk
  /// starts its own sound and stops it at the mark.
  engine::Ref<AudioPlayer>* keep = nullptr;
};
/// Which way a figure faces.
enum class Side { Left, Right };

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

  // ---- the stage vocabulary (see the top of this header)
  /// The stage becomes `chapStage` of each member of the cast (any character type; empty ones are
  /// passed over).
  template <class... C>
  void TakeCast(const engine::Ref<C>&... cast) {
    (SetStageOn(cast.get()), ...);
  }
  /// The live members of a cast, to act on them together.
  template <class... C>
  static std::vector<CharacterBase*> Cast(const engine::Ref<C>&... cast) {
    std::vector<CharacterBase*> live;
    ((cast ? live.push_back(cast.get()) : void()), ...);
    return live;
  }

  /// A one-shot effect: Effect(sound), Effect(sound, {.volume = 1}), Effect(sound, {.delay = 0.14f}).
  static void Effect(const char* sound, EffectPlay how = EffectPlay{});
  /// A looped sound; its player (empty without an audio manager), for a step that keeps it.
  static engine::Ref<AudioPlayer> Loop(const char* sound, LoopPlay how = LoopPlay{});
  /// A looped sound the stage keeps across steps: `kept` resumed when it is there, else started
  /// into it.
  static void KeepLoop(engine::Ref<AudioPlayer>& kept, const char* sound, LoopPlay how = LoopPlay{});
  /// Stops every looped sound at once, kept players or not.
  static void StopLoops();
  /// A kept player paused, resumed or stopped, when there is one.
  static void PauseSound(const engine::Ref<AudioPlayer>& player);
  static void ResumeSound(const engine::Ref<AudioPlayer>& player);
  static void StopSound(const engine::Ref<AudioPlayer>& player);

  /// Local scale (1, 1, 1) facing right, (-1, 1, 1) facing left.
  static void Face(engine::Component& who, Side side);
  /// The x of the local scale negated.
  static void Mirror(engine::Component& who);

  /// World position and x of a way-point or of a figure, read now.
  static engine::Vec3 At(const engine::Ref<engine::Object>& mark) { return mark->transform().position(); }
  static engine::Vec3 At(const engine::Component& who) { return who.transform().position(); }
  static float X(const engine::Ref<engine::Object>& mark) { return At(mark).x; }
  static float X(const engine::Component& who) { return At(who).x; }
  /// The object a tween of `who` moves.
  static engine::Ref<engine::Object> Target(engine::Component& who) { return engine::Ref<engine::Object>(who.object()); }
  /// A linear move along world x to `x` in `seconds`, its target fixed now (no walk, no sound).
  static engine::Tween MoveX(engine::Component& who, float x, float seconds) { return MoveX(Target(who), x, seconds); }
  static engine::Tween MoveX(const engine::Ref<engine::Object>& who, float x, float seconds) {
    return engine::Tweens::MoveX(who, x, seconds).SetEase(engine::Ease::Linear);
  }
  static engine::Tween MoveX(engine::Object* who, float x, float seconds) {
    return MoveX(engine::Ref<engine::Object>(who), x, seconds);
  }

  static WalkStyle Run() { return {"Run", DataGame::runSound, 1, "Idle", false, nullptr}; }

  /// Walk along world x to `x` in `duration` seconds (linear); at the mark the step sound stops
  /// (or pauses, for a kept one), the idle loops and `onArrive` runs. Returns the sequence (to
  /// join more to it).
  template <class C>
  engine::Sequence WalkToX(C& walker, float x, float duration, std::function<void()> onArrive = {},
                           const WalkStyle& style = WalkStyle{}) {
    return Walk(walker, engine::Tweens::MoveX(engine::Ref<engine::Object>(walker.object()), x, duration),
                std::move(onArrive), style);
  }
  /// The same by an offset along x from where the walker is now.
  template <class C>
  engine::Sequence WalkBy(C& walker, float dx, float duration, std::function<void()> onArrive = {},
                          const WalkStyle& style = WalkStyle{}) {
    return WalkToX(walker, walker.object()->transform().position().x + dx, duration, std::move(onArrive), style);
  }
  /// The same to a world point.
  template <class C>
  engine::Sequence WalkTo(C& walker, engine::Vec3 to, float duration, std::function<void()> onArrive = {},
                          const WalkStyle& style = WalkStyle{}) {
    return Walk(walker, engine::Tweens::Move(engine::Ref<engine::Object>(walker.object()), to, duration),
                std::move(onArrive), style);
  }

  /// What a death routine switches off on the victim's bubble.
  enum class BubbleOff { Emoji, EmojiAndText, None };
  /// The death routine: death sound (0.8; none when `sound` is null, for a site that played it
  /// already), blood `bloodHeight` above the victim, bubble off, "Fall" then "Dead" looped, and the
  /// victim blinks out (HandleDestroy). Returns the "Fall" entry (to hook its end).
  template <class C>
  static engine::TrackEntry DeathRoutine(C& victim, const char* sound = DataGame::deadBoySound, float bloodHeight = 1.3f,
                                  BubbleOff bubble = BubbleOff::Emoji) {
    if (sound) Effect(sound);
    victim.ExploreBlood(bloodHeight);
    if (bubble == BubbleOff::Emoji) victim.TurnOffEmoji(true);
    else if (bubble == BubbleOff::EmojiAndText) victim.TurnOffEmojiAndTextVoice();
    engine::TrackEntry fall = victim.SetActionCharacter("Fall", false);
    victim.AddActionCharacter("Dead", true, 0);
    victim.HandleDestroy();
    return fall;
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
    if (style.keep) {
      KeepLoop(*style.keep, style.sound, {.volume = style.volume});
      step = *style.keep;
    } else if (!style.silent) {
      step = Loop(style.sound, {.volume = style.volume});
    }
    engine::Ref<C> who(&walker);
    const std::string idle = style.idle;
    const bool kept = style.keep != nullptr;
    return GetSequence().Append(move.SetEase(engine::Ease::Linear)).AppendCallback([who, step, kept, idle, onArrive] {
      if (kept) PauseSound(step);
      else StopSound(step);
      if (who) who->SetActionCharacter(idle, true);
      if (onArrive) onArrive();
    });
  }
  template <class T>
  void SetStageOn(T* member) {
    if (!member) return;
    if constexpr (requires { member->SetChapStage(this); }) member->SetChapStage(this);
    else member->chapStage = engine::Ref<ChapStageBase>(this);
  }

  void BindPlayButton();
  void UnbindPlayButton();

  engine::EventListenerId playListener_ = 0;
};
