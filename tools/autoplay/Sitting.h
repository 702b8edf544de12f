#pragma once
// One sitting: the levels of a mode, or of several modes one after another, played in a single
// application the way a player goes through them. The game opens each level itself: the sitting
// only taps what a player taps (the pick, the bet, Play, Next) and answers what the game shows
// between levels: it waits out interstitials, closes the rating prompt, closes the other-modes
// panel to go on with the main story, and when a mode is done closes its notice and opens the next
// mode from the menu (unlocking it when the wallet allows).
//
// After each level's teardown (the frame whose end removed the level's stage) the sitting reads
// what is alive in the application, so that anything a level leaves behind shows as a count that
// grows with the levels played.
//
// A sitting sets the process's data folder, preferences file, log file, screen size and analytics,
// as a play does (see AutoPlay.h).
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/core/ModeGame.h"
#include "tools/autoplay/AutoPlay.h"

namespace engine {
class Application;
class Button;
class World;
}  // namespace engine

namespace autoplay {

/// Which choice each level of a sitting gets: the correct one, the first wrong one, or the two in
/// turn (the correct one first).
enum class SittingPick { Correct, Wrong, Alternate };
/// "correct", "wrong" or "alternate"; nothing for another name.
std::optional<SittingPick> ParseSittingPick(const std::string& name);

struct SittingRequest {
  /// Played in this order; each from its saved level to its last one.
  std::vector<ModeGame> modes;
  SittingPick pick = SittingPick::Alternate;
  int betIndex = 0;
  unsigned seed = 1;
  int fps = 60;
  /// The data folder copied for the sitting; it is never written.
  std::filesystem::path dataDir;
  /// Game seconds allowed for each level's question, and again for its result.
  double timeoutSeconds = 300;
  /// Each level's staging check (see PlayRequest).
  bool stagingCheck = true;
};

/// How much resident memory a whole sitting may add after its first level's teardown.
constexpr long long kResidentGrowthAllowed = 5'000'000;

/// What is alive in the application at one moment.
struct LiveCounts {
  long long objects = 0;
  long long components = 0;
  /// Top-level tweens and sequences running or waiting.
  long long tweens = 0;
  long long routines = 0;
  /// Sound sources playing or paused.
  long long sounds = 0;
  /// Pool members out of their pool: speech bubbles and choice buttons.
  long long bubbles = 0;
  long long choiceButtons = 0;
  long long textures = 0;
  long long residentBytes = 0;
  /// Objects kept to be lent again (free pool members, idle sound players), not counted in
  /// `objects`: the reserve grows to the most that one level uses at once.
  long long reserve = 0;

  /// Every count but resident memory and the reserve, by name, in the order above.
  std::vector<std::pair<std::string, long long>> Named() const;
  nlohmann::json ToJson() const;
  /// Reads them from `world` and the process.
  static LiveCounts Of(engine::World& world);
};

struct SittingLevel {
  /// The level's play up to its result, with the coins and saved level after Next.
  PlayReport play;
  /// Read after the level's teardown.
  LiveCounts counts;
  /// What the game showed next: "level" (the next level), "prompt" (the rating prompt, closed),
  /// "otherModes" (the other-modes panel, closed for the main story), "notice" (the mode is done).
  std::string then;
  nlohmann::json ToJson() const;
  /// The level's result, and whether the menu came up after it: teardowns of one kind leave the
  /// same panels showing and closing (the menu brings the banner; a win, the picker's tweens).
  std::string Kind() const;
};

/// Each count after a teardown that differs from the count after the first teardown of the same
/// kind, as "<mode> <level>: <count> <n> after its teardown, <m> after the first <kind> one";
/// and resident memory when it grew by more than kResidentGrowthAllowed from the first teardown.
std::vector<std::string> CountsThatMoved(const std::vector<SittingLevel>& levels);

class Sitting {
 public:
  explicit Sitting(SittingRequest request);
  ~Sitting();
  Sitting(const Sitting&) = delete;
  Sitting& operator=(const Sitting&) = delete;

  /// Plays the whole sitting; `onLevel` (may be empty) sees each level once it is done. A sitting
  /// that cannot go on ends early: its last level then carries the error (or, when no level was
  /// played, a level whose report has only the error).
  std::vector<SittingLevel> Run(const std::function<void(const SittingLevel&)>& onLevel = {});

 private:
  void RunIn(const std::filesystem::path& copy);
  bool PlayMode(ModeGame mode);
  bool EnterMode(ModeGame mode);
  /// After the teardown: answers what the game shows until the next level of `mode` is open
  /// (true) or the mode is done; fills `then`.
  bool FollowToNextLevel(ModeGame mode, std::string& then);
  PickRule RuleFor(int index) const;

  engine::World& world();
  void Frame();
  void StepFor(double seconds);
  bool StepUntil(const std::function<bool()>& done, double limit);
  /// Taps the middle of a screen-space element and lets the tap land.
  void Tap(engine::Button* button);
  void Fail(const std::string& why);

  SittingRequest req_;
  std::unique_ptr<engine::Application> app_;
  std::vector<SittingLevel> levels_;
  std::function<void(const SittingLevel&)> onLevel_;
  std::string error_;
};

/// Plays the sitting's level again from a fresh application whose data folder holds the coins the
/// sitting had before it (and the same pick, bet, seed and frame rate); what differs in the
/// result, the bet, the coins after Next and the saved level, or "" when they all match.
std::string CompareWithFreshPlay(const SittingLevel& level, const SittingRequest& request);

}  // namespace autoplay
