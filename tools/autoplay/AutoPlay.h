#pragma once
// The autoplay driver: plays one level of the real game headless on the simulated clock, the way a
// player would, and reports what happened.
//
// A play runs the game scene with its managers in a fresh application whose data folder is a copy
// of the given one, reaches the level the way the menu does (mode set, the mode's level preference
// written, LoadLevelSaved), waits for the question, taps the picked choice, a bet and Play with
// scripted touches at their screen positions, waits for the result, taps Next and waits for the
// coins to land. Choices and deaths are named by the stage field that holds their character
// ("name", or "name[i]" for an array element), found through the field registry.
//
// A play sets the process's data folder, preferences file, log file, screen size and analytics;
// the log file, screen size and analytics are reset when it ends.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/core/ModeGame.h"
#include "tools/autoplay/StagingCheck.h"

namespace engine {
class Application;
}

namespace autoplay {

/// The screen the driver plays at and shoots: the interface's reference resolution.
constexpr int kShotWidth = 1280;
constexpr int kShotHeight = 720;
/// Seconds of game time given to a tap to land and to panels to finish their show animations
/// before a tap or a shot.
constexpr double kSettleSeconds = 0.5;

/// How the choice to tap is found: by its field (`pick`), or as the level's correct choice, or as
/// its first wrong one.
enum class PickRule { Field, Correct, Wrong };

struct PlayRequest {
  ModeGame mode = ModeGame::MainGame;
  int level = 1;
  /// The stage field of the character to pick; empty picks the first choice.
  std::string pick;
  PickRule rule = PickRule::Field;
  /// Index into the level manager's bet buttons (0 = the smallest bet).
  int betIndex = 0;
  unsigned seed = 1;
  int fps = 60;
  /// The data folder copied for the play; it is never written.
  std::filesystem::path dataDir;
  /// Where the question and result screenshots go; empty writes none.
  std::filesystem::path shotsDir;
  /// Where the play's storyboard goes; empty writes none.
  std::filesystem::path storyboardDir;
  /// Where the storyboard's frames go full size, one file each; empty writes none.
  std::filesystem::path framesDir;
  /// Game seconds between storyboard frames; 0 fits the story in about 24 frames.
  double storyEverySeconds = 0;
  /// Runs the staging check (off only to measure what it costs).
  bool stagingCheck = true;
  /// Game seconds allowed for the question, and again for the result after Play.
  double timeoutSeconds = 300;
};

struct Choice {
  std::string field;
  bool correct = false;
};

struct Death {
  std::string field;
  double time = 0;
  bool afterPlay = false;
};

struct PlayReport {
  ModeGame mode = ModeGame::MainGame;
  int level = 0;
  std::string address;
  std::string question;
  std::vector<Choice> choices;
  std::string pick;
  int bet = 0;
  /// "win", "lose", "timeout", or "error" when the play could not run (see error).
  std::string result;
  /// The deaths of the played level, in order.
  std::vector<Death> deaths;
  /// What the player could not see as staged (see StagingCheck.h), by first time.
  std::vector<StagingFinding> staging;
  std::vector<std::string> events;
  /// Game seconds from the stage's first frame; -1 when it did not happen.
  double questionTime = -1;
  double playTime = -1;
  double resultTime = -1;
  int coinsBefore = 0;
  int coinsAfter = 0;
  int savedLevel = 0;
  long long frames = 0;
  double wallSeconds = 0;
  /// Why the play failed; empty otherwise.
  std::string error;
  /// A result panel was shown and its Next button tapped (not a report key: the coins after Next
  /// are only meaningful then).
  bool nextTapped = false;

  /// The first death after Play, if any.
  const Death* FirstDeathAfterPlay() const;
  /// The field of the correct choice; empty when none is.
  std::string CorrectChoice() const;
  /// One JSON object with the report's keys ("error" only when set).
  nlohmann::json ToJson() const;
  /// The report as one line of JSON text, valid whatever bytes its texts hold (an error quoting
  /// a broken file among them).
  std::string ToLine() const;
  /// A timeout or an error.
  bool failed() const { return result != "win" && result != "lose"; }
};

/// Plays one level once. Afterwards the data folder setting and the preferences are left bound to
/// the play's removed copy (see the top of this file).
PlayReport Play(const PlayRequest& request);
/// Plays the level that the game in `app` has just opened (its stage current) up to its result
/// panel, and leaves the panel open: the coins and saved level reported are those at the result.
/// The application, the data folder and the preferences stay the caller's.
PlayReport PlayOpenedLevel(engine::Application& app, const PlayRequest& request);
/// Plays the level once per choice: the first play picks the first choice and finds the others.
std::vector<PlayReport> PlayAllChoices(const PlayRequest& request);

/// "MainGame" ... "PhysicsGame" to the mode; nothing for another name.
std::optional<ModeGame> ParseMode(const std::string& name);
/// The levels of `mode` that can be played and whose scene file exists, in order.
std::vector<int> BuiltLevels(ModeGame mode);
/// The scene address of a level of a mode ("" when the level is outside the mode's levels).
std::string LevelAddress(ModeGame mode, int level);
/// The level's scene file exists among the asset roots.
bool LevelSceneExists(ModeGame mode, int level);

}  // namespace autoplay
