// autoplay: plays levels of the game headless for a chosen pick and writes one JSON report per
// play on stdout. With --sitting, the levels of a mode (or of all four) are played one after
// another in one application, and each report also holds what was alive after the level's teardown.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/autoplay/AutoPlay.h"
#include "tools/autoplay/Sitting.h"

namespace {

const char* kUsage =
    "usage: autoplay --data-dir DIR (--mode MainGame|LifeGame|LoveGame|PhysicsGame --level N | --all)\n"
    "                (--pick FIELD | --pick-all) [--bet-index I] [--seed S] [--fps F] [--shots DIR]\n"
    "                [--storyboard DIR] [--story-every SECONDS] [--frames-dir DIR] [--no-staging]\n"
    "       autoplay --data-dir DIR --sitting MainGame|LifeGame|LoveGame|PhysicsGame|all\n"
    "                --pick correct|wrong|alternate [--check] [--bet-index I] [--seed S] [--fps F] [--no-staging]\n";

// Accepts a number only when the whole text is one: for "12x" strtoll stops at the 'x', so *end is
// not the terminator and the text is refused. `out` changes only on success. `high` must fit an
// int for the cast; a number too long for long long comes back as the largest one and fails the
// range test.
bool ParseInt(const std::string& text, long long low, long long high, int& out) {
  char* end = nullptr;
  const long long v = std::strtoll(text.c_str(), &end, 10);
  // The empty text needs its own test: strtoll gives 0 with `end` at the terminator, which would
  // pass wherever `low` is 0.
  if (text.empty() || *end != '\0' || v < low || v > high) return false;
  out = static_cast<int>(v);
  return true;
}

bool ParseSeconds(const std::string& text, double& out) {
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  // The range is written as a negation so that "nan", which strtod accepts, is refused too: every
  // comparison with NaN is false.
  if (text.empty() || *end != '\0' || !(v >= 0.01 && v <= 3600)) return false;
  out = v;
  return true;
}

// The has* flags record that an option was given, which the values in `request` alone can't tell
// from their defaults.
struct Args {
  autoplay::PlayRequest request;
  bool all = false;
  bool pickAll = false;
  bool hasMode = false;
  bool hasLevel = false;
  bool hasPick = false;
  bool hasDataDir = false;
  /// --sitting: the modes to play in one application.
  std::vector<ModeGame> sitting;
  bool check = false;
};

// Checks each value as it is read and the combinations after the loop, so the order of options
// doesn't matter and a repeated one keeps its last value. False with an empty `error` means help
// was asked for; false with a message means a usage mistake.
bool Parse(int argc, char** argv, Args& a, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string opt = argv[i];
    // Takes the next argument whatever it looks like and moves `i` past it: "--pick --all" makes
    // the pick "--all".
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
    } else if (opt == "--check") {
      a.check = true;
    } else if (opt == "--no-staging") {
      a.request.stagingCheck = false;
    } else if (opt == "--help" || opt == "-h") {
      error.clear();
      // main tells help from a mistake by the empty message.
      return false;
    } else if (!value(v)) {
      // This branch reads the value for every option below it, so an option without a value must
      // be tested above. An unknown option in last place is therefore reported as needing a value.
      return false;
    } else if (opt == "--data-dir") {
      a.request.dataDir = v;
      a.hasDataDir = true;
    } else if (opt == "--mode") {
      auto mode = autoplay::ParseMode(v);
      // The comma operator stores the message, then returns false; the other refusals use the same
      // form.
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
      // The upper bound above is the largest int, so the value passes through `n` and becomes
      // unsigned without loss.
      a.request.seed = static_cast<unsigned>(n);
    } else if (opt == "--fps") {
      if (!ParseInt(v, 1, 1000, n)) return error = "--fps needs a number from 1 to 1000, got '" + v + "'", false;
      a.request.fps = n;
    } else if (opt == "--sitting") {
      auto mode = autoplay::ParseMode(v);
      if (v == "all") a.sitting = {ModeGame::MainGame, ModeGame::LifeGame, ModeGame::LoveGame, ModeGame::PhysicsGame};
      else if (mode) a.sitting = {*mode};
      else return error = "--sitting must be MainGame, LifeGame, LoveGame, PhysicsGame or all, got '" + v + "'", false;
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
  // A sitting has its own rules and returns early, since the checks further down would demand a
  // mode and level or --all.
  if (!a.sitting.empty()) {
    if (a.all || a.hasMode || a.hasLevel || a.pickAll || !a.request.shotsDir.empty() ||
        !a.request.storyboardDir.empty() || !a.request.framesDir.empty())
      return error = "--sitting takes none of --all, --mode, --level, --pick-all, --shots, --storyboard, --frames-dir",
             false;
    if (!autoplay::ParseSittingPick(a.request.pick))
      return error = "--sitting needs --pick correct, wrong or alternate, got '" + a.request.pick + "'", false;
    return true;
  }
  if (a.check) return error = "--check goes with --sitting", false;
  // Equal sides mean both or neither were given: --all with --level is true == true, no choice at
  // all is false == false. A lone --mode gets through here and is caught by the next check.
  if (a.all == (a.hasMode || a.hasLevel)) return error = "give either --mode and --level, or --all", false;
  if (!a.all && !(a.hasMode && a.hasLevel)) return error = "--mode and --level go together", false;
  if (a.pickAll == a.hasPick) return error = "give either --pick FIELD or --pick-all", false;
  return true;
}

}  // namespace

/// The sitting's reports on stdout; on stderr the counts after the first and the last teardown and,
/// with --check, every count that moved and every level whose outcome differs from a fresh play.
int RunSitting(const Args& args) {
  autoplay::SittingRequest request;
  request.modes = args.sitting;
  // Dereferenced without a test because Parse has already refused any pick this can't read.
  request.pick = *autoplay::ParseSittingPick(args.request.pick);
  request.betIndex = args.request.betIndex;
  request.seed = args.request.seed;
  request.fps = args.request.fps;
  request.dataDir = args.request.dataDir;
  request.stagingCheck = args.request.stagingCheck;
  bool failed = false;
  const std::vector<autoplay::SittingLevel> levels = autoplay::Sitting(request).Run([&](const autoplay::SittingLevel& l) {
    std::printf("%s\n", l.ToJson().dump().c_str());
    // Flushed after each report, so a reader on a pipe gets the line without waiting for the
    // buffer to fill.
    std::fflush(stdout);
    if (!l.play.error.empty())
      std::fprintf(stderr, "autoplay: %s %d: %s\n", ModeGameName(l.play.mode), l.play.level, l.play.error.c_str());
    failed = failed || l.play.failed();
  });
  if (args.check)
    for (const autoplay::SittingLevel& l : levels) {
      // A failed play has already set `failed` in the callback, so it isn't compared as well.
      if (l.play.failed()) continue;
      const std::string diff = autoplay::CompareWithFreshPlay(l, request);
      if (diff.empty()) continue;
      std::fprintf(stderr, "autoplay: %s %d differs: %s\n", ModeGameName(l.play.mode), l.play.level, diff.c_str());
      failed = true;
    }
  // front() and back() need at least one level. With exactly one, both are the same entry and each
  // pair prints equal numbers.
  if (!levels.empty()) {
    const autoplay::LiveCounts& first = levels.front().counts;
    const autoplay::LiveCounts& last = levels.back().counts;
    std::fprintf(stderr, "autoplay: %zu levels; after the first and the last teardown:", levels.size());
    const auto a = first.Named(), b = last.Named();
    // Pairs the counts by position, so Named() must list the same names in the same order for
    // every level.
    for (size_t i = 0; i < a.size(); ++i) std::fprintf(stderr, " %s %lld/%lld", a[i].first.c_str(), a[i].second, b[i].second);
    // Megabytes are decimal here: 250,000,000 bytes print as 250.0.
    std::fprintf(stderr, " resident %.1f/%.1f MB\n", first.residentBytes / 1e6, last.residentBytes / 1e6);
    if (args.check)
      for (const std::string& moved : autoplay::CountsThatMoved(levels)) {
        std::fprintf(stderr, "autoplay: %s\n", moved.c_str());
        failed = true;
      }
  }
  return failed ? 1 : 0;
}

// Exit status is 0 for success or help, 1 when a play or a sitting's check failed, and 2 for bad
// arguments.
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
  if (!args.sitting.empty()) return RunSitting(args);
  std::vector<autoplay::PlayRequest> plays;
  if (args.all) {
    for (ModeGame mode : {ModeGame::MainGame, ModeGame::LifeGame, ModeGame::LoveGame, ModeGame::PhysicsGame})
      for (int level : autoplay::BuiltLevels(mode)) {
        // Copies the parsed request, so pick, bet, seed, fps and output options hold for every
        // level; only mode and level are replaced.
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
    // A single play is wrapped in a vector so that one loop handles both cases.
    std::vector<autoplay::PlayReport> reports =
        args.pickAll ? autoplay::PlayAllChoices(r) : std::vector<autoplay::PlayReport>{autoplay::Play(r)};
    for (const autoplay::PlayReport& report : reports) {
      std::printf("%s\n", report.ToLine().c_str());
      std::fflush(stdout);
      if (!report.error.empty())
        std::fprintf(stderr, "autoplay: %s %d: %s\n", ModeGameName(report.mode), report.level, report.error.c_str());
      failed = failed || report.failed();
      // Game time follows from the frame count: 1800 frames at 60 fps are 30 seconds, however long
      // they took to compute.
      gameSeconds += static_cast<double>(report.frames) / r.fps;
      wallSeconds += report.wallSeconds;
    }
  }
  // Skipped when nothing was played, which also keeps the division from zero. For example, 300
  // game seconds in 2 wall seconds print as 150x.
  if (wallSeconds > 0)
    std::fprintf(stderr, "autoplay: %.1f game seconds in %.2f wall seconds (%.0fx real time)\n", gameSeconds,
                 wallSeconds, gameSeconds / wallSeconds);
  return failed ? 1 : 0;
}
