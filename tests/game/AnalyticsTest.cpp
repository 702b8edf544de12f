// The services object: start-up after the dependency check, events through the analytics entry
// point, and the two remote settings copied into the preferences.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/World.h"
#include "engine/io/Log.h"
#include "engine/io/Paths.h"
#include "engine/io/Preferences.h"
#include "engine/sdk/Analytics.h"
#include "engine/sdk/RemoteSettings.h"
#include "engine/sdk/SdkApp.h"
#include "game/core/DataGame.h"
#include "game/core/GameStartup.h"
#include "game/core/InformationProject.h"
#include "game/services/FirebaseManager.h"

namespace fs = std::filesystem;
using engine::Preferences;
using engine::RemoteSettings;

namespace {

// The services under test keep their state in static classes, so it would leak from one test to
// the next. SetUp therefore points them at a fresh folder and resets them, and TearDown puts back
// the data folder, the log settings and the dependency result.
class AnalyticsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedDataDir_ = engine::Paths::DataDir();
    // The process id keeps test programs that run at the same time out of each other's folder.
    dir_ = fs::temp_directory_path() / ("storybet-analytics-" + std::to_string(::getpid()));
    // Clears what a run that ended before its TearDown may have left behind under the same id.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    engine::Paths::SetDataDir(dir_);
    Preferences::Open(dir_ / "prefs.json");
    engine::Analytics::Reset();
    RemoteSettings::Reset();
    engine::SdkApp::SetDependencyResult(engine::DependencyStatus::Available);
    engine::Log::SetEnabled(true);
    engine::Log::SetQuiet(true);
    engine::Log::SetSink([this](engine::Log::Level level, const std::string& line) {
      lines_.push_back(line);
      // Errors are kept in both lists, so a test can count them alone and still find them in the
      // full order of lines.
      if (level == engine::Log::Level::Error) errors_.push_back(line);
    });
  }
  void TearDown() override {
    // The sink captures this fixture, so it is removed first: a line logged later would otherwise
    // reach an object that no longer exists.
    engine::Log::SetSink({});
    engine::Log::SetQuiet(false);
    engine::Analytics::Reset();
    RemoteSettings::Reset();
    engine::SdkApp::SetDependencyResult(engine::DependencyStatus::Available);
    engine::Paths::SetDataDir(savedDataDir_);
    fs::remove_all(dir_);
  }

  /// The services object as the game scene holds it.
  FirebaseManager* Build(engine::World& world) {
    engine::Object* o = world.CreateObject("Services");
    o->AddComponent<FirebaseCrashlytics>();
    auto* push = o->AddComponent<FirebasePushEvent>();
    // Points at the fixture's own settings rather than a copy, so a test can change info_ before
    // it builds the world.
    push->informationProject = &info_;
    o->AddComponent<FirebaseRemote>();
    // Added after its three siblings, because tests use the manager's references to them straight
    // after this call, before any frame has run.
    return o->AddComponent<FirebaseManager>();
  }
  // More than one frame is needed because the dependency check does not answer in the first one,
  // and the start-up and fetch come after it.
  void Run(engine::World& world, int frames = 8) {
    for (int i = 0; i < frames; ++i) world.Step(1.0f / 60);
  }
  // The temporary stream is closed at the end of the statement, so the text is fully on disk
  // before a world reads it. Opening it also drops what an earlier call wrote.
  void WriteSource(const std::string& text) { std::ofstream(RemoteSettings::SourceFile()) << text; }
  std::vector<std::string> Events() {
    std::vector<std::string> names;
    std::ifstream in(engine::Analytics::SinkFile());
    // The sink holds one JSON object per line. A line that does not parse or has no "event" throws
    // and fails the test, while a missing file gives an empty list.
    for (std::string line; std::getline(in, line);) names.push_back(nlohmann::json::parse(line).at("event"));
    return names;
  }
  bool Logged(const std::string& prefix) const {
    for (auto& l : lines_)
      if (l.rfind(prefix, 0) == 0) return true;
    return false;
  }
  /// The stored values as the next run reads them.
  std::pair<int, int> StoredThresholds() {
    // Opening the file again makes this read what was written to disk, so a value that was set but
    // not saved does not count. Where nothing is stored, the pair is 1 and 40.
    Preferences::Open(dir_ / "prefs.json");
    return {Preferences::GetInt(DataGame::level_Start_Show_Inter_FBRemote, 1),
            Preferences::GetInt(DataGame::time_Delay_Show_Inter_FBRemote, 40)};
  }

  InformationProject info_ = InformationProject::Defaults();
  fs::path dir_, savedDataDir_;
  std::vector<std::string> lines_, errors_;
};

}  // namespace

TEST_F(AnalyticsTest, EventsLoggedBeforeStartUpReachTheSinkInOrderAndNoneWhenSwitchedOff) {
  for (bool push : {true, false}) {
    // Without this the events of the first round would still be in the file, and the round with
    // the switch off could not expect an empty list.
    fs::remove(engine::Analytics::SinkFile());
    engine::Analytics::Reset();
    info_.pushFirebase = push;
    engine::World world;
    FirebaseManager* manager = Build(world);
    ASSERT_EQ(FirebasePushEvent::intance.get(), manager->firebasePushEvent.get());
    // These two are logged before any frame has run, so the service has not started and they must
    // be held back. The third comes after start-up, and the sink must show all three in call
    // order.
    FirebasePushEvent::intance->LogEvent("PLAY_MainGame_LEVEL_1");
    FirebasePushEvent::intance->LogEvent("LEVEL_MainGame_1_BET_100");
    Run(world);
    FirebasePushEvent::intance->LogEvent("WIN_MainGame_LEVEL_1");
    EXPECT_TRUE(manager->firebasePushEvent->firebaseInitialized);
    EXPECT_TRUE(Logged("Enabling data collection."));
    EXPECT_EQ(engine::Analytics::sessionTimeout(), std::chrono::minutes(30));
    const std::vector<std::string> expected = {"PLAY_MainGame_LEVEL_1", "LEVEL_MainGame_1_BET_100", "WIN_MainGame_LEVEL_1"};
    EXPECT_EQ(Events(), push ? expected : std::vector<std::string>{});
  }
  // The worlds of the loop have ended by now, and this one has no services object that could fill
  // the entry point again.
  engine::World gone;
  EXPECT_FALSE(FirebasePushEvent::intance) << "the entry point empties with its world";
}

TEST_F(AnalyticsTest, ASuccessfulFetchCopiesBothValuesIntoThePreferences) {
  WriteSource("Level_Start_Show_Inter = 3\nTime_Delay_Show_Inter = 25\n");
  engine::World world;
  FirebaseManager* manager = Build(world);
  // A single frame: the status must still read Other, its value before an answer has come.
  world.Step(1.0f / 60);
  EXPECT_EQ(manager->dependencyStatus, engine::DependencyStatus::Other) << "the check answers on a later frame";
  Run(world);
  EXPECT_EQ(manager->dependencyStatus, engine::DependencyStatus::Available);
  EXPECT_TRUE(manager->firebaseCrashlytics->firebaseInitialized);
  EXPECT_TRUE(manager->firebaseRemote->isFirebaseInitialized);
  EXPECT_EQ(StoredThresholds(), std::make_pair(3, 25));
  const std::vector<std::string> expected = {"Fetching data...", "Fetch completed successfully!",
                                             "Remote data loaded and ready (last fetch time ",
                                             "Level_Start_Show_Inter: 3", "Time_Delay_Show_Inter: 25"};
  // Moves on by one each time a line starts with the prefix now awaited. Other lines in between
  // are passed over, but a missing or misplaced one leaves the count below the full size.
  size_t at = 0;
  for (auto& l : lines_)
    if (at < expected.size() && l.rfind(expected[at], 0) == 0) ++at;
  EXPECT_EQ(at, expected.size()) << "the log lines in order";
  EXPECT_TRUE(errors_.empty());
}

TEST_F(AnalyticsTest, AFetchedValueNoThresholdCanHoldIsRefusedAndTheStoredOneKept) {
  // Cut to 32 bits these would read as -1, 25 and 0; negative counts mean nothing either.
  for (const char* value : {"4294967295", "4294967321", "-1", "9223372036854775807"}) {
    SCOPED_TRACE(value);
    RemoteSettings::Reset();
    errors_.clear();
    Preferences::SetInt(DataGame::level_Start_Show_Inter_FBRemote, 5);
    Preferences::SetInt(DataGame::time_Delay_Show_Inter_FBRemote, 60);
    // Saved to disk because StoredThresholds opens the file again, and the values to be kept must
    // be found there.
    Preferences::Save();
    WriteSource(std::string("Level_Start_Show_Inter = 7\nTime_Delay_Show_Inter = ") + value + "\n");
    engine::World world;
    Build(world);
    Run(world);
    // The other setting in the same source is valid and still gets through as 7, so one refused
    // value does not hold up its neighbour. 4294967321 is the telling case: it is 2^32 + 25, and
    // cut to 32 bits it would pass for an ordinary 25.
    EXPECT_EQ(StoredThresholds(), std::make_pair(7, 60));
    // An ASSERT, since the next line reads the first element.
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_NE(errors_[0].find("'Time_Delay_Show_Inter' is out of range 0..2147483647; 60 stays"), std::string::npos)
        << errors_[0];
  }
}

TEST_F(AnalyticsTest, AFetchThatDoesNotSucceedKeepsThePreviousValuesAndTheyAreTheDefaults) {
  struct Case {
    engine::FetchOutcome outcome;
    const char* line;
  };
  const Case cases[] = {
      {engine::FetchOutcome::Error, "Fetch failed for unknown reason"},
      {engine::FetchOutcome::Throttled, "Fetch throttled until "},
      {engine::FetchOutcome::Pending, "Latest Fetch call still pending."},
      {engine::FetchOutcome::Canceled, "Fetch canceled."},
  };
  // The source holds good values that differ from the stored ones, so a copy made in spite of the
  // outcome would show up as 9 and 99.
  WriteSource("Level_Start_Show_Inter = 9\nTime_Delay_Show_Inter = 99\n");
  for (const Case& c : cases) {
    RemoteSettings::Reset();
    RemoteSettings::SimulateFetch(c.outcome);
    Preferences::SetInt(DataGame::level_Start_Show_Inter_FBRemote, 5);
    Preferences::SetInt(DataGame::time_Delay_Show_Inter_FBRemote, 60);
    Preferences::Save();
    lines_.clear();
    engine::World world;
    Build(world);
    Run(world);
    EXPECT_TRUE(Logged(c.line)) << c.line;
    EXPECT_FALSE(Logged("Remote data loaded")) << c.line;
    EXPECT_EQ(StoredThresholds(), std::make_pair(5, 60)) << c.line;
    // 60 can come from nowhere but the preferences: the source says 99, and the value used when
    // nothing is stored is 40.
    EXPECT_EQ(RemoteSettings::GetValue(DataGame::time_Delay_Show_Inter_FBRemote), 60) << "the stored values are the defaults";
  }
}

TEST_F(AnalyticsTest, ANonIntegerRemoteValueGivesTheDefault) {
  // First run: nothing stored, so the defaults are 1 and 40.
  WriteSource("Level_Start_Show_Inter = soon\nTime_Delay_Show_Inter = 12\n");
  {
    engine::World world;
    Build(world);
    Run(world);
  }
  // "soon" is no integer, so the first setting ends at its default of 1, while the valid 12 beside
  // it is stored.
  EXPECT_EQ(StoredThresholds(), std::make_pair(1, 12));
  // Next run: the stored value is the default the bad value falls back to.
  RemoteSettings::Reset();
  WriteSource("Level_Start_Show_Inter = 4\nTime_Delay_Show_Inter = 1.5\n");
  {
    engine::World world;
    Build(world);
    Run(world);
  }
  // The default for the refused 1.5 is now the 12 stored by the first run, not the 40 used when
  // nothing is stored.
  EXPECT_EQ(StoredThresholds(), std::make_pair(4, 12));
}

TEST_F(AnalyticsTest, UnavailableDependenciesStartNothingAndLogOneErrorLine) {
  engine::SdkApp::SetDependencyResult(engine::DependencyStatus::Missing);
  WriteSource("Level_Start_Show_Inter = 3\nTime_Delay_Show_Inter = 4\n");
  engine::World world;
  FirebaseManager* manager = Build(world);
  Run(world);
  // The entry point is set even though nothing was started, so callers can log without asking
  // about the state first.
  FirebasePushEvent::intance->LogEvent("INTERSTITIAL_AD");
  EXPECT_EQ(manager->dependencyStatus, engine::DependencyStatus::Missing);
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_TRUE(errors_[0].ends_with("Missing")) << errors_[0];
  EXPECT_FALSE(manager->firebaseCrashlytics->firebaseInitialized);
  EXPECT_FALSE(manager->firebasePushEvent->firebaseInitialized);
  EXPECT_FALSE(manager->firebaseRemote->isFirebaseInitialized);
  EXPECT_FALSE(Logged("Fetching data..."));
  // The key must be absent altogether: writing the default value would be a change to the
  // preferences too.
  EXPECT_FALSE(Preferences::HasKey(DataGame::level_Start_Show_Inter_FBRemote));
  EXPECT_EQ(engine::Analytics::bufferedCount(), 1u) << "the event is still handed over, and waits";
}

TEST_F(AnalyticsTest, TheGameSceneCarriesTheServicesObject) {
  InformationProject::SetShared(InformationProject::Defaults());
  engine::World world;
  std::string error;
  ASSERT_TRUE(GameStartup::LoadGameScene(world, error)) << error;
  auto* manager = world.FindFirstObjectOfType<FirebaseManager>();
  // No Step is run after the load, so the references checked below have to be in place when
  // LoadGameScene returns.
  ASSERT_NE(manager, nullptr);
  EXPECT_TRUE(manager->firebaseCrashlytics && manager->firebasePushEvent && manager->firebaseRemote);
  EXPECT_EQ(FirebasePushEvent::intance.get(), manager->firebasePushEvent.get());
}
