// The service stand-ins: main-thread completions, the analytics sink, remote settings from their
// file and simulated outcomes, and crash reports.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <exception>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/app/AppInfo.h"
#include "engine/core/World.h"
#include "engine/io/Log.h"
#include "engine/io/Paths.h"
#include "engine/sdk/Analytics.h"
#include "engine/sdk/CrashReporter.h"
#include "engine/sdk/RemoteSettings.h"
#include "engine/sdk/SdkApp.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

// A file that cannot be opened reads as an empty string. Callers that parse the result as JSON
// then fail, since empty text is not valid JSON.
std::string ReadAll(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Analytics, RemoteSettings, SdkApp and the data folder are static state of the process. They are
// reset both before and after each test, so neither an earlier test nor a later one sees what this
// one set.
class SdkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedDataDir_ = Paths::DataDir();
    dir_ = fs::temp_directory_path() / ("storybet-sdk-" + std::to_string(::getpid()));
    // Process ids are reused, so a folder left by an earlier run may carry this name; it is
    // emptied before use.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    Paths::SetDataDir(dir_);
    Analytics::Reset();
    RemoteSettings::Reset();
    SdkApp::SetDependencyResult(DependencyStatus::Available);
  }
  void TearDown() override {
    Analytics::Reset();
    RemoteSettings::Reset();
    SdkApp::SetDependencyResult(DependencyStatus::Available);
    Paths::SetDataDir(savedDataDir_);
    fs::remove_all(dir_);
  }
  fs::path dir_, savedDataDir_;
};

}  // namespace

TEST_F(SdkTest, CompletionsRunOnTheMainThreadAtALaterFrameBegin) {
  World world;
  const auto mainThread = std::this_thread::get_id();
  // The second pass uses a status other than Available to show that it arrives as an ordinary
  // result: the task still counts as completed, not faulted.
  for (DependencyStatus configured : {DependencyStatus::Available, DependencyStatus::UpdateRequired}) {
    SdkApp::SetDependencyResult(configured);
    auto task = SdkApp::CheckAndFixDependenciesAsync(world);
    // The starting values cannot pass by accident: -1 is below the requested frame, and Other is
    // neither of the configured statuses, so the checks hold only if the continuation ran.
    long long ranAtFrame = -1;
    std::thread::id ranOn;
    DependencyStatus seen = DependencyStatus::Other;
    task->ContinueWithOnMainThread([&](const SdkTask<DependencyStatus>& t) {
      ranAtFrame = world.time().frameCount;
      ranOn = std::this_thread::get_id();
      seen = t.result();
    });
    // The frame is noted before the step, and the continuation must see a higher one. Running it
    // inside the request or when it is added would give an equal number and fail.
    const long long requested = world.time().frameCount;
    EXPECT_FALSE(task->IsDone()) << "never synchronous";
    world.Step(1.0f / 60);
    ASSERT_TRUE(task->IsCompleted());
    EXPECT_GT(ranAtFrame, requested);
    EXPECT_EQ(ranOn, mainThread);
    EXPECT_EQ(seen, configured);
    // A continuation added to a finished task still waits for the next frame begin.
    bool late = false;
    task->ContinueWithOnMainThread([&](const SdkTask<DependencyStatus>&) { late = true; });
    EXPECT_FALSE(late);
    world.Step(1.0f / 60);
    EXPECT_TRUE(late);
  }
}

TEST_F(SdkTest, EventsBeforeCollectionAreBufferedThenWrittenInOrder) {
  Analytics::LogEvent("FIRST");
  // The quotes check escaping: the name has to come back unchanged after the line is parsed as
  // JSON.
  Analytics::LogEvent("SECOND \"quoted\"");
  EXPECT_FALSE(fs::exists(Analytics::SinkFile())) << "nothing is written before collection starts";
  EXPECT_EQ(Analytics::bufferedCount(), 2u);
  Analytics::SetAnalyticsCollectionEnabled(true);
  Analytics::SetSessionTimeoutDuration(std::chrono::minutes(30));
  Analytics::LogEvent("THIRD");
  // Zero here covers two things: turning collection on emptied the buffer, and THIRD, logged
  // afterwards, did not go into it.
  EXPECT_EQ(Analytics::bufferedCount(), 0u);

  std::ifstream in(Analytics::SinkFile());
  std::vector<std::string> names;
  // The sink holds one JSON object per line, so each line must parse alone. The order of the names
  // shows that buffered events are written ahead of later ones.
  for (std::string line; std::getline(in, line);) {
    auto j = nlohmann::json::parse(line);
    EXPECT_FALSE(j.at("time").get<std::string>().empty());
    names.push_back(j.at("event").get<std::string>());
  }
  EXPECT_EQ(names, (std::vector<std::string>{"FIRST", "SECOND \"quoted\"", "THIRD"}));
  auto config = nlohmann::json::parse(ReadAll(Analytics::ConfigFile()));
  // 30 minutes are stored as seconds: 30 * 60 = 1800.
  EXPECT_EQ(config.at("sessionTimeoutSeconds"), 1800);
  EXPECT_EQ(config.at("collectionEnabled"), true);
}

TEST_F(SdkTest, AnalyticsWritesReplaceTheSettingsInOneStepAndSayWhenTheyFail) {
  std::vector<std::string> errors;
  Log::SetQuiet(true);
  Log::SetSink([&errors](Log::Level level, const std::string& line) {
    if (level == Log::Level::Error) errors.push_back(line);
  });
  // A second name for the settings as they are: a write in place would change it too, and a
  // write cut short (a full disk) would leave it empty.
  std::ofstream(Analytics::ConfigFile()) << "{\"collectionEnabled\": false}\n";
  const fs::path before = dir_ / "config-before.json";
  // Both names point at the same file data. Renaming a finished temporary over the settings moves
  // that one name to new data, so the old text stays readable through this link.
  fs::create_hard_link(Analytics::ConfigFile(), before);
  Analytics::SetAnalyticsCollectionEnabled(true);
  EXPECT_EQ(ReadAll(before), "{\"collectionEnabled\": false}\n");
  EXPECT_EQ(nlohmann::json::parse(ReadAll(Analytics::ConfigFile())).at("collectionEnabled"), true);
  EXPECT_FALSE(fs::exists(dir_ / "analytics_config.json.tmp"));
  EXPECT_TRUE(errors.empty());
  // A full disk for the events; a temporary that cannot be made for the settings.
  fs::create_symlink("/dev/full", Analytics::SinkFile());
  // The event file is now a link to /dev/full, a Linux device on which writes fail as if the disk
  // had no space left.
  Analytics::LogEvent("LOST");
  // A directory under the temporary's name cannot be opened for writing, so the settings write
  // fails before it reaches the real file.
  fs::create_directory(dir_ / "analytics_config.json.tmp");
  Analytics::SetSessionTimeoutDuration(std::chrono::minutes(5));
  // This test set no timeout before the failing call, so 1800 is the default that the earlier
  // successful write stored. The refused 5 minutes would read 300.
  EXPECT_EQ(nlohmann::json::parse(ReadAll(Analytics::ConfigFile())).at("sessionTimeoutSeconds"), 1800)
      << "the settings before the failed write";
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0], "Analytics: cannot write 1 event(s) to the event file");
  // rfind with position 0 tests for a prefix. The text after the bracket is left open, and
  // errors[1] is printed if the prefix differs.
  EXPECT_EQ(errors[1].rfind("Analytics: cannot write '" + (dir_ / "analytics_config.json.tmp").string() + "' (", 0), 0u)
      << errors[1];
  Log::SetSink({});
  Log::SetQuiet(false);
}

TEST_F(SdkTest, SourceValuesThatAreNotWholeIntegersReadAsAbsent) {
  struct Case {
    const char* text;
    int64_t expected;
  };
  // 40 is the default set below, so it stands for "read as absent". 4294967336 is 2^32 + 40: cut
  // to 32 bits it would become 40 and look absent, so values must stay 64 bits wide. The twenty
  // nines exceed that range. In the last case the later line for A wins although it is unreadable,
  // so the earlier 7 is not used.
  const Case cases[] = {
      {"A = 7", 7},
      {"  A=-12  \r", -12},
      {"A = 4294967336", 4294967336LL},
      {"A = abc", 40},
      {"A = 7.5", 40},
      {"A = 99999999999999999999", 40},
      {"A =", 40},
      {"# A = 7", 40},
      {"A = 7\nA = x", 40},
  };
  for (const Case& c : cases) {
    RemoteSettings::Reset();
    std::ofstream(RemoteSettings::SourceFile()) << c.text << "\n";
    World world;
    RemoteSettings::SetDefaultsAsync(world, {{"A", 40}});
    auto fetch = RemoteSettings::FetchAsync(world);
    world.Step(1.0f / 60);
    ASSERT_TRUE(fetch->IsCompleted()) << c.text;
    // Activation is requested after the fetch has completed and gets a step of its own; the value
    // is read after both.
    RemoteSettings::ActivateAsync(world);
    world.Step(1.0f / 60);
    EXPECT_EQ(RemoteSettings::GetValue("A"), c.expected) << c.text;
  }
}

TEST_F(SdkTest, FetchOutcomesReportTheirTaskStatusAndFetchInfoAndKeepTheValuesInForce) {
  const auto throttleEnd = std::chrono::system_clock::now() + std::chrono::minutes(5);
  struct Case {
    FetchOutcome outcome;
    TaskStatus task;
    FetchStatus status;
    FetchFailureReason reason;
  };
  // The task and the fetch info do not simply mirror each other. Pending finishes its task
  // normally while the info says Pending, and Canceled cancels the task while the info reports a
  // failure with reason Other.
  const Case cases[] = {
      {FetchOutcome::Error, TaskStatus::Faulted, FetchStatus::Failure, FetchFailureReason::Error},
      {FetchOutcome::Throttled, TaskStatus::Faulted, FetchStatus::Failure, FetchFailureReason::Throttled},
      {FetchOutcome::OtherFailure, TaskStatus::Faulted, FetchStatus::Failure, FetchFailureReason::Other},
      {FetchOutcome::Pending, TaskStatus::Completed, FetchStatus::Pending, FetchFailureReason::None},
      {FetchOutcome::Canceled, TaskStatus::Canceled, FetchStatus::Failure, FetchFailureReason::Other},
  };
  // The file offers 5 and the default is 40, so a fetch that wrongly let its values through would
  // show up as 5.
  std::ofstream(RemoteSettings::SourceFile()) << "A = 5\n";
  for (const Case& c : cases) {
    RemoteSettings::Reset();
    RemoteSettings::SimulateFetch(c.outcome, throttleEnd);
    World world;
    RemoteSettings::SetDefaultsAsync(world, {{"A", 40}});
    auto fetch = RemoteSettings::FetchAsync(world);
    world.Step(1.0f / 60);
    // Activation is called although the fetch brought nothing, to show that this step does not put
    // the file's value in force either.
    RemoteSettings::ActivateAsync(world);
    world.Step(1.0f / 60);
    const int index = static_cast<int>(c.outcome);
    EXPECT_EQ(fetch->status(), c.task) << index;
    FetchInfo info = RemoteSettings::Info();
    EXPECT_EQ(info.lastFetchStatus, c.status) << index;
    EXPECT_EQ(info.lastFetchFailureReason, c.reason) << index;
    if (c.outcome == FetchOutcome::Throttled) {
      EXPECT_EQ(info.throttledEndTime, throttleEnd);
    }
    EXPECT_EQ(RemoteSettings::GetValue("A"), 40) << "a fetch that did not succeed changes nothing";
  }
  // No source file at all is a fetch error.
  RemoteSettings::Reset();
  // The Reset above also drops the simulated outcome: the last case was Canceled, yet this fetch
  // is faulted because of the removed file.
  fs::remove(RemoteSettings::SourceFile());
  World world;
  auto fetch = RemoteSettings::FetchAsync(world);
  world.Step(1.0f / 60);
  EXPECT_TRUE(fetch->IsFaulted());
  EXPECT_EQ(RemoteSettings::Info().lastFetchFailureReason, FetchFailureReason::Error);
}

TEST_F(SdkTest, FetchDelayHoldsTheCompletionForThatManyFrames) {
  std::ofstream(RemoteSettings::SourceFile()) << "A = 5\n";
  RemoteSettings::SetFetchDelayFrames(3);
  World world;
  auto fetch = RemoteSettings::FetchAsync(world);
  // With a delay of 3, two steps leave the task open and the third one finishes it.
  world.Step(1.0f / 60);
  world.Step(1.0f / 60);
  EXPECT_FALSE(fetch->IsDone());
  world.Step(1.0f / 60);
  EXPECT_TRUE(fetch->IsCompleted());
}

TEST_F(SdkTest, AFatalEndInAChildProcessLeavesOneCrashReport) {
  struct Case {
    const char* name;
    void (*crash)();
    const char* expected;
  };
  // The exception is thrown on a second thread because gtest catches those thrown in a test body;
  // one that leaves a thread's function goes to std::terminate. The lambdas capture nothing, which
  // lets them convert to plain function pointers.
  const Case cases[] = {
      {"terminate", [] { std::terminate(); }, "reason: std::terminate called without an active exception"},
      {"uncaught", [] { std::thread([] { throw std::runtime_error("boom"); }).join(); }, "reason: std::terminate: uncaught exception: boom"},
      {"abort", [] { std::abort(); }, "signal: 6 SIGABRT"},
  };
  for (const Case& c : cases) {
    // Each case has a data folder of its own, so the count of reports below belongs to that case
    // alone.
    fs::path dataDir = dir_ / c.name;
    fs::create_directories(dataDir);
    // fork copies unwritten stdio buffers into the child. Flushing first keeps the same text from
    // being printed by both processes.
    fflush(nullptr);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(STDERR_FILENO);  // the runtime's own last words are not under test
      Paths::SetDataDir(dataDir);
      // _exit ends the child without running exit handlers or returning into gtest. Code 3 means
      // the reporter did not start and 4 means the crash call returned; the parent treats both as
      // failures.
      if (!CrashReporter::Start()) _exit(3);
      c.crash();
      _exit(4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_FALSE(WIFEXITED(status) && (WEXITSTATUS(status) == 3 || WEXITSTATUS(status) == 4)) << c.name;
    std::vector<fs::path> reports;
    for (auto& e : fs::directory_iterator(dataDir / "crashes")) reports.push_back(e.path());
    // std::terminate normally ends in abort, so one death can pass through both the terminate
    // handler and SIGABRT. Exactly one report must come of it.
    ASSERT_EQ(reports.size(), 1u) << c.name;
    std::string report = ReadAll(reports[0]);
    EXPECT_NE(report.find(c.expected), std::string::npos) << report;
    EXPECT_NE(report.find("version: " + AppInfo::version() + "\n"), std::string::npos) << report;
    // The exact time is not known in advance, so just the leading digit is matched.
    EXPECT_NE(report.find("time: 2"), std::string::npos) << report;
  }
}
