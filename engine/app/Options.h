#pragma once
// Command-line options of the storybet executable.
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct Options {
  bool headless = false;
  long long frames = -1;       ///< stop after this many frames; -1 runs until closed
  std::string dataDir;         ///< empty: $XDG_DATA_HOME/storybet or ~/.local/share/storybet
  std::string screenshotFile;  ///< with screenshotAt: render that game time into a PNG and exit
  double screenshotAt = -1;
  std::optional<unsigned> seed;  ///< fixed random seed (headless runs repeat)
  float frameSeconds = 1.0f / 60.0f;  ///< simulated frame length in headless runs
  bool showHelp = false;
  bool showVersion = false;
  std::vector<std::string> extra;  ///< options left for the game and tools (e.g. --preview-skeleton)

  /// Parses argv; on an error returns false and fills `error`.
  static bool Parse(int argc, char** argv, Options& out, std::string& error);
  static std::string HelpText(const std::string& program);
};

}  // namespace engine
