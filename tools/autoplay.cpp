// autoplay: plays levels of the game headless for a chosen pick and writes one JSON report per
// play on stdout.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/autoplay/AutoPlay.h"

namespace {

const char* kUsage =
    "usage: autoplay --data-dir DIR (--mode MainGame|LifeGame|LoveGame|PhysicsGame --level N | --all)\n"
    "                (--pick FIELD | --pick-all) [--bet-index I] [--seed S] [--fps F] [--shots DIR]\n"
    "                [--storyboard DIR] [--story-every SECONDS] [--frames-dir DIR] [--no-staging]\n";

bool ParseInt(const std::string& text, long long low, long long high, int& out) {
  char* end = nullptr;
  const long long v = std::strtoll(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || v < low || v > high) return false;
  out = static_cast<int>(v);
  return true;
}

bool ParseSeconds(const std::string& text, double& out) {
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  if (text.empty() || *end != '\0' || !(v >= 0.01 && v <= 3600)) return false;
  out = v;
  return true;
}

struct Args {
  autoplay::PlayRequest request;
  bool all = false;
  bool pickAll = false;
  bool hasMode = false;
  bool hasLevel = false;
  bool hasPick = false;
  bool hasDataDir = false;
};

bool Parse(int argc, char** argv, Args& a, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string opt = argv[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) {
        error = opt + " needs a value";
        return false;
      }
      out = argv[++i];
      return true;
    };
    std::string v;
    int n = 0;
    if (opt == "--all") {
      a.all = true;
    } else if (opt == "--pick-all") {
      a.pickAll = true;
    } else if (opt == "--no-staging") {
      a.request.stagingCheck = false;
    } else if (opt == "--help" || opt == "-h") {
      error.clear();
      return false;
    } else if (!value(v)) {
      return false;
    } else if (opt == "--data-dir") {
      a.request.dataDir = v;
      a.hasDataDir = true;
    } else if (opt == "--mode") {
      auto mode = autoplay::ParseMode(v);
      if (!mode) return error = "--mode must be MainGame, LifeGame, LoveGame or PhysicsGame, got '" + v + "'", false;
      a.request.mode = *mode;
      a.hasMode = true;
    } else if (opt == "--level") {
      if (!ParseInt(v, 1, 100000, n)) return error = "--level needs a level number >= 1, got '" + v + "'", false;
      a.request.level = n;
      a.hasLevel = true;
    } else if (opt == "--pick") {
      a.request.pick = v;
      a.hasPick = true;
    } else if (opt == "--bet-index") {
      if (!ParseInt(v, 0, 1000, n)) return error = "--bet-index needs a whole number >= 0, got '" + v + "'", false;
      a.request.betIndex = n;
    } else if (opt == "--seed") {
      if (!ParseInt(v, 0, 2147483647, n)) return error = "--seed needs a whole number >= 0, got '" + v + "'", false;
      a.request.seed = static_cast<unsigned>(n);
    } else if (opt == "--fps") {
      if (!ParseInt(v, 1, 1000, n)) return error = "--fps needs a number from 1 to 1000, got '" + v + "'", false;
      a.request.fps = n;
    } else if (opt == "--shots") {
      a.request.shotsDir = v;
    } else if (opt == "--storyboard") {
      a.request.storyboardDir = v;
    } else if (opt == "--frames-dir") {
      a.request.framesDir = v;
    } else if (opt == "--story-every") {
      double seconds = 0;
      if (!ParseSeconds(v, seconds))
        return error = "--story-every needs game seconds from 0.01 to 3600, got '" + v + "'", false;
      a.request.storyEverySeconds = seconds;
    } else {
      return error = "unknown option " + opt, false;
    }
  }
  if (!a.hasDataDir) return error = "--data-dir DIR is required", false;
  if (a.all == (a.hasMode || a.hasLevel)) return error = "give either --mode and --level, or --all", false;
  if (!a.all && !(a.hasMode && a.hasLevel)) return error = "--mode and --level go together", false;
  if (a.pickAll == a.hasPick) return error = "give either --pick FIELD or --pick-all", false;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Args args;
  std::string error;
  if (!Parse(argc, argv, args, error)) {
    if (error.empty()) {
      std::printf("%s", kUsage);
      return 0;
    }
    std::fprintf(stderr, "autoplay: %s\n%s", error.c_str(), kUsage);
    return 2;
  }
  std::vector<autoplay::PlayRequest> plays;
  if (args.all) {
    for (ModeGame mode : {ModeGame::MainGame, ModeGame::LifeGame, ModeGame::LoveGame, ModeGame::PhysicsGame})
      for (int level : autoplay::BuiltLevels(mode)) {
        autoplay::PlayRequest r = args.request;
        r.mode = mode;
        r.level = level;
        plays.push_back(r);
      }
    if (plays.empty()) std::fprintf(stderr, "autoplay: no level scene is built yet\n");
  } else {
    plays.push_back(args.request);
  }
  bool failed = false;
  double gameSeconds = 0, wallSeconds = 0;
  for (const autoplay::PlayRequest& r : plays) {
    std::vector<autoplay::PlayReport> reports =
        args.pickAll ? autoplay::PlayAllChoices(r) : std::vector<autoplay::PlayReport>{autoplay::Play(r)};
    for (const autoplay::PlayReport& report : reports) {
      std::printf("%s\n", report.ToLine().c_str());
      std::fflush(stdout);
      if (!report.error.empty())
        std::fprintf(stderr, "autoplay: %s %d: %s\n", ModeGameName(report.mode), report.level, report.error.c_str());
      failed = failed || report.failed();
      gameSeconds += static_cast<double>(report.frames) / r.fps;
      wallSeconds += report.wallSeconds;
    }
  }
  if (wallSeconds > 0)
    std::fprintf(stderr, "autoplay: %.1f game seconds in %.2f wall seconds (%.0fx real time)\n", gameSeconds,
                 wallSeconds, gameSeconds / wallSeconds);
  return failed ? 1 : 0;
}
