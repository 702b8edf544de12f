/*
 * Fills an Options from argv by comparing each argument with known names from left to right, and
 * builds the usage text. Options with a value consume the argument after them, so a later repeat
 * of an option overwrites an earlier one. Arguments that match no name are collected in order for
 * other code to read. Parsing ends at the first bad value, with the fields set before it left as
 * they are. Settings that depend on each other are settled after the loop.
 */
#include "engine/app/Options.h"

#include <cstdlib>

namespace engine {

namespace {
// strtod stops at the first character it cannot use, so the text is a number only when it stopped
// at the terminator: "12x" stops at 'x' and fails. Empty text also ends at the terminator, hence
// the separate test. `out` is written even on failure.
bool ParseNumber(const std::string& text, double& out) {
  char* end = nullptr;
  out = std::strtod(text.c_str(), &end);
  return !text.empty() && end && *end == '\0';
}
}  // namespace

bool Options::Parse(int argc, char** argv, Options& out, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Advances the loop's own index, so the value is not looked at again as an option. The next
    // argument is taken whatever it looks like: "--data-dir --headless" sets the directory to
    // "--headless".
    auto value = [&](std::string& v) {
      if (i + 1 >= argc) {
        error = "option " + a + " needs a value";
        return false;
      }
      v = argv[++i];
      return true;
    };
    std::string v;
    double num = 0;
    if (a == "--help" || a == "-h") out.showHelp = true;
    else if (a == "--version") out.showVersion = true;
    else if (a == "--headless") out.headless = true;
    else if (a == "--frames") {
      if (!value(v)) return false;
      if (!ParseNumber(v, num) || num < 0) { error = "--frames needs a whole number >= 0, got '" + v + "'"; return false; }
      out.frames = static_cast<long long>(num);
    } else if (a == "--data-dir") {
      if (!value(out.dataDir)) return false;
    } else if (a == "--screenshot") {
      if (!value(out.screenshotFile)) return false;
    } else if (a == "--at") {
      if (!value(v)) return false;
      if (!ParseNumber(v, num) || num < 0) { error = "--at needs seconds >= 0, got '" + v + "'"; return false; }
      out.screenshotAt = num;
    } else if (a == "--seed") {
      if (!value(v)) return false;
      if (!ParseNumber(v, num) || num < 0) { error = "--seed needs a whole number >= 0, got '" + v + "'"; return false; }
      out.seed = static_cast<unsigned>(num);
    } else if (a == "--fps") {
      if (!value(v)) return false;
      if (!ParseNumber(v, num) || num < 1 || num > 1000) { error = "--fps needs a number from 1 to 1000, got '" + v + "'"; return false; }
      // 50 frames per second become 0.02 s per frame; the range test above keeps zero out of the
      // division.
      out.frameSeconds = static_cast<float>(1.0 / num);
    } else {
      out.extra.push_back(a);
    }
  }
  // Done after the loop so that --at and --screenshot may come in either order; a negative time
  // here means --at was not given.
  if (!out.screenshotFile.empty() && out.screenshotAt < 0) out.screenshotAt = 0;
  if (!out.screenshotFile.empty()) out.headless = true;
  return true;
}

std::string Options::HelpText(const std::string& program) {
  return "usage: " + program + " [options]\n"
         "  --headless          run without window or sound device, on a simulated clock\n"
         "  --frames N          stop after N frames\n"
         "  --fps N             frames per second of the simulated clock (headless; default 60)\n"
         "  --data-dir DIR      where preferences, logs and reports go\n"
         "                      (default $XDG_DATA_HOME/storybet or ~/.local/share/storybet)\n"
         "  --screenshot FILE   render the frame at --at SECONDS of game time into a PNG and exit\n"
         "  --at SECONDS        game time of the screenshot (default 0)\n"
         "  --seed N            fixed random seed, so that a run repeats\n"
         "  --version           print the version and exit\n"
         "  --help              print this help and exit\n";
}

}  // namespace engine
