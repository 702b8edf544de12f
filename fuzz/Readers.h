#pragma once
// One input through each reader the game has for files a player can touch: a scene or prefab
// file, the settings record, the preferences. Shared by the libFuzzer drivers (scripts/fuzz) and
// the ordinary tests that replay the regression corpus (tests/corpus/<reader>/), so that a crash
// found once is checked on every test run.
//
// Each call must never crash, throw, trip an assertion or hang, whatever the input. It returns
// what the reader made of it; Verdict::InvalidAccepted means the reader took a file it should have
// refused (its result breaks a rule the reader promises), which the fuzz script counts.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "engine/core/World.h"
#include "engine/io/Log.h"
#include "engine/io/Paths.h"
#include "engine/io/Preferences.h"
#include "engine/io/SceneFile.h"
#include "game/core/ChapStageBase.h"
#include "game/core/InformationProject.h"
#include "game/core/LevelManager.h"
#include "tools/autoplay/AutoPlay.h"

namespace storybet_fuzz {

enum class Verdict { Refused, Accepted, InvalidAccepted };

/// Frames an accepted scene runs for (at 30 per second): past the first steps of every story.
constexpr int kSceneFrames = 120;

namespace detail {

/// Counts the error lines written while it lives.
class ErrorCount {
 public:
  ErrorCount() {
    engine::Log::SetQuiet(true);
    engine::Log::SetSink([this](engine::Log::Level level, const std::string& line) {
      if (level == engine::Log::Level::Error && first_.empty()) first_ = line;
      if (level == engine::Log::Level::Error) ++count_;
    });
  }
  ~ErrorCount() {
    engine::Log::SetSink({});
    engine::Log::SetQuiet(false);
  }
  int count() const { return count_; }
  const std::string& first() const { return first_; }

 private:
  int count_ = 0;
  std::string first_;
};

/// A scratch data folder of this process, emptied for each input.
inline std::filesystem::path Scratch() {
  static const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("storybet-fuzz-" + std::to_string(::getpid()));
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  std::filesystem::create_directories(dir, ec);
  engine::Paths::SetDataDir(dir);
  return dir;
}

inline std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace detail

/// The errors as the autoplay driver's report writes them, read back: a refusal must come out of
/// every writer of error texts as the same text.
inline bool ErrorsSurviveTheReport(const std::vector<std::string>& errors) {
  autoplay::PlayReport report;
  report.result = "error";
  for (const std::string& e : errors) report.error += (report.error.empty() ? "" : "; ") + e;
  std::string strict;
  try {
    strict = report.ToJson().dump();
  } catch (const std::exception&) {
    return false;
  }
  const nlohmann::json line = nlohmann::json::parse(report.ToLine(), nullptr, false);
  return !line.is_discarded() && line.value("error", std::string()) == report.error;
}

/// Parses the text as a scene file; an accepted one is built into a world and run for a few
/// seconds of game time. A level (a root with a stage) is opened as the level manager opens it:
/// made under the manager's object, then its stage activated and started, so its story runs.
/// Accepted files whose building or running logs an error (a body outside the world, a picture
/// that cannot be drawn, a story that cannot run) were not fit to accept.
/// `after` (tests) sees the world once it has run.
inline Verdict FeedScene(std::string_view text, const std::function<void(engine::World&)>& after = {}) {
  detail::Scratch();
  detail::ErrorCount log;
  std::vector<std::string> errors;
  auto scene = engine::SceneFile::Parse(text, "fuzz.json", errors);
  if (!scene) return ErrorsSurviveTheReport(errors) ? Verdict::Refused : Verdict::InvalidAccepted;
  engine::World world;
  engine::Object* holder = world.CreateObject("LevelManager");
  const engine::SceneLoadResult result = engine::SceneFile::Build(*scene, world, holder);
  if (!result.ok()) {  // e.g. the file expands past the object bound
    return ErrorsSurviveTheReport(result.errors) ? Verdict::Refused : Verdict::InvalidAccepted;
  }
  engine::Log::SetEnabled(true);  // a game manager in the file may turn it off
  for (const engine::Ref<engine::Object>& root : result.roots) {
    ChapStageBase* stage = root ? root->GetComponent<ChapStageBase>() : nullptr;
    if (!stage) continue;
    LevelManager* levels = holder->AddComponent<LevelManager>();
    levels->StageBase(stage);
    levels->SetDataStartStage();
    break;
  }
  for (int i = 0; i < kSceneFrames && log.count() == 0; ++i) world.Step(1.0f / 30.0f);
  if (after) after(world);
  return log.count() == 0 ? Verdict::Accepted : Verdict::InvalidAccepted;
}

/// Parses the text as the settings record. An accepted record must survive its own write and
/// read back unchanged, and a refused one must come back as the defaults, its errors as text.
inline Verdict FeedSettings(std::string_view text) {
  using Traits = engine::FieldTraits<InformationProject>;
  std::vector<std::string> errors;
  const InformationProject p = InformationProject::Parse(text, "fuzz.json", errors);
  if (!errors.empty())
    return Traits::Write(p) == Traits::Write(InformationProject::Defaults()) && ErrorsSurviveTheReport(errors)
               ? Verdict::Refused
               : Verdict::InvalidAccepted;
  std::vector<std::string> again;
  const InformationProject q = InformationProject::Parse(Traits::Write(p).dump(), "again.json", again);
  return again.empty() && Traits::Write(q) == Traits::Write(p) ? Verdict::Accepted : Verdict::InvalidAccepted;
}

/// Opens the text as the preferences file. A refused file must be kept aside byte for byte; an
/// accepted one must save and open again to the same store.
inline Verdict FeedPrefs(std::string_view text) {
  const std::filesystem::path dir = detail::Scratch();
  const std::filesystem::path file = dir / "prefs.json";
  {
    std::ofstream out(file, std::ios::binary);
    out.write(text.data(), std::streamsize(text.size()));
  }
  detail::ErrorCount log;
  engine::Preferences::Open(file);
  const std::filesystem::path aside = dir / "prefs.json.corrupt-1";
  std::error_code ec;
  if (std::filesystem::exists(aside, ec))
    return detail::ReadAll(aside) == text ? Verdict::Refused : Verdict::InvalidAccepted;
  if (log.count() != 0 || !engine::Preferences::Save()) return Verdict::InvalidAccepted;
  const std::string saved = detail::ReadAll(file);
  engine::Preferences::Open(file);
  if (!engine::Preferences::Save() || log.count() != 0) return Verdict::InvalidAccepted;
  return detail::ReadAll(file) == saved ? Verdict::Accepted : Verdict::InvalidAccepted;
}

/// For the drivers: an input the reader should have refused is kept in the folder named by
/// STORYBET_FUZZ_INVALID (one file per distinct input), for the script to count and show.
/// With STORYBET_FUZZ_VERDICTS set, every verdict is also appended to that file as one line
/// ("refused", "accepted", "invalid"), for runs over a folder of prepared files.
inline void Report(Verdict verdict, const uint8_t* data, size_t size) {
  if (const char* verdicts = std::getenv("STORYBET_FUZZ_VERDICTS")) {
    std::ofstream(verdicts, std::ios::app) << (verdict == Verdict::Refused    ? "refused\n"
                                               : verdict == Verdict::Accepted ? "accepted\n"
                                                                              : "invalid\n");
  }
  if (verdict != Verdict::InvalidAccepted) return;
  const char* folder = std::getenv("STORYBET_FUZZ_INVALID");
  if (!folder) return;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  char name[32];
  std::snprintf(name, sizeof name, "invalid-%016zx", std::hash<std::string_view>{}(bytes));
  std::ofstream out(std::filesystem::path(folder) / name, std::ios::binary);
  out.write(bytes.data(), std::streamsize(bytes.size()));
}

}  // namespace storybet_fuzz
