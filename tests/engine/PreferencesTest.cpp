// The preferences store: typed values, saving, reopening, and surviving damaged files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/io/DeferredSaves.h"
#include "engine/io/Log.h"
#include "engine/io/Preferences.h"

using engine::Log;
using engine::Preferences;
namespace fs = std::filesystem;

namespace {

// Exercises a process-wide preferences store by setting values, saving, then opening the file
// again to see what reached the disk. ReadText and WriteText go round the store, so a test can
// check the text on disk or plant damage between two opens. The fixture gives each test its own
// folder and an open store, and collects error lines only. Beside the main file the tests follow
// its siblings: .tmp for a write under way, .bak for the save before, and .corrupt-N for damaged
// files set aside. Inside a DeferredSaves scope, saves wait until the outermost scope closes or
// the store is reopened.
std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Replaces the whole content, byte for byte. The stream closes on return, so an Open that follows
// sees the complete text.
void WriteText(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << text;
}

// The store is static and outlives each test; opening a path in a freshly emptied folder is what
// clears the values of the test before.
class PreferencesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Process id and test name together keep tests apart when several processes run them at the
    // same time.
    dir = fs::temp_directory_path() / ("storybet-prefs-" + std::to_string(::getpid()) + "-" + info->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    file = dir / "prefs.json";
    Log::SetQuiet(true);
    Log::SetSink([this](Log::Level level, const std::string& line) {
      if (level == Log::Level::Error) errors.push_back(line);
    });
    Preferences::Open(file);
  }
  void TearDown() override {
    // The sink writes into this fixture's errors, so it has to be gone before the fixture is
    // destroyed.
    Log::SetSink(nullptr);
    Log::SetQuiet(false);
    fs::remove_all(dir);
  }
  // Joins as text, giving "prefs.json.bak"; the path operator / would make the suffix a file
  // inside "prefs.json".
  fs::path Sibling(const std::string& suffix) const { return fs::path(file.string() + suffix); }

  fs::path dir, file;
  std::vector<std::string> errors;
};

TEST_F(PreferencesTest, ValuesRoundTripAcrossReopenWithTheirTypes) {
  Preferences::SetInt("coinTotal", 120);
  // Both ends of the 32-bit range, where a detour through a narrower or less exact type would
  // show.
  Preferences::SetInt("min", std::numeric_limits<int32_t>::min());
  Preferences::SetInt("max", std::numeric_limits<int32_t>::max());
  Preferences::SetFloat("volume", 0.1f);
  // JSON has no number for NaN or infinity, so these two values need a form of their own in the
  // file.
  Preferences::SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
  Preferences::SetFloat("inf", -std::numeric_limits<float>::infinity());
  Preferences::SetString("name", "Ann \"quoted\" \xC3\xA9");
  Preferences::SetString("empty", "");
  ASSERT_TRUE(Preferences::Save());

  Preferences::Open(file);
  EXPECT_EQ(Preferences::GetInt("coinTotal"), 120);
  EXPECT_EQ(Preferences::GetInt("min"), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(Preferences::GetInt("max"), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(Preferences::GetFloat("volume"), 0.1f) << "exact, not merely close";
  EXPECT_TRUE(std::isnan(Preferences::GetFloat("nan")));
  EXPECT_EQ(Preferences::GetFloat("inf"), -std::numeric_limits<float>::infinity());
  EXPECT_EQ(Preferences::GetString("name"), "Ann \"quoted\" \xC3\xA9");
  EXPECT_TRUE(Preferences::HasKey("empty"));
  // A stored empty string is a value, so the default must not replace it.
  EXPECT_EQ(Preferences::GetString("empty", "def"), "");
  // A key read as another type than it holds gives the default.
  EXPECT_EQ(Preferences::GetInt("name", -1), -1);
  // No conversion takes place, not even from the int 120 to a float.
  EXPECT_EQ(Preferences::GetString("coinTotal", "def"), "def");
  EXPECT_EQ(Preferences::GetFloat("coinTotal", 2.5f), 2.5f);
  EXPECT_EQ(Preferences::GetInt("absent", 7), 7);
  EXPECT_FALSE(Preferences::HasKey("absent"));
  EXPECT_TRUE(errors.empty());

  // A set replaces the type; delete and delete-all persist once saved.
  Preferences::SetString("coinTotal", "many");
  Preferences::DeleteKey("volume");
  ASSERT_TRUE(Preferences::Save());
  Preferences::Open(file);
  // The key now holds a string; the int 120 saved under the same name must not come back.
  EXPECT_EQ(Preferences::GetString("coinTotal"), "many");
  EXPECT_FALSE(Preferences::HasKey("volume"));
  Preferences::DeleteAll();
  ASSERT_TRUE(Preferences::Save());
  Preferences::Open(file);
  EXPECT_FALSE(Preferences::HasKey("coinTotal"));
  EXPECT_FALSE(Preferences::HasKey("name"));
}

TEST_F(PreferencesTest, ADataFolderThatCannotBeMadeIsNamedAndNothingIsLost) {
  Preferences::SetInt("coins", 5);
  ASSERT_TRUE(Preferences::Save());
  // A file where the folder would go: no folder can be made there (whoever runs the test).
  WriteText(dir / "blocked", "a file");
  const fs::path inside = dir / "blocked" / "data" / "prefs.json";
  Preferences::Open(inside);
  Preferences::SetInt("coins", 6);
  // Clears whatever the open may have logged, so the count below covers Save alone.
  errors.clear();
  EXPECT_FALSE(Preferences::Save());
  ASSERT_EQ(errors.size(), 1u);
  // Searching backwards from position 0 matches at the start only, so this is a prefix test. The
  // system's reason after the bracket is left open.
  EXPECT_EQ(errors[0].rfind("Preferences: cannot create the folder '" + inside.parent_path().string() + "' (", 0), 0u)
      << errors[0];
  // The message must name the folder that could not be made, not the temporary file that would
  // have gone into it.
  EXPECT_EQ(errors[0].find(".tmp"), std::string::npos) << errors[0];
  // The failed save must leave the first file alone: it still holds 5, not 6.
  Preferences::Open(file);
  EXPECT_EQ(Preferences::GetInt("coins"), 5);
}

TEST(LogFileTest, ALogFileThatCannotBeOpenedIsReported) {
  std::vector<std::string> errors;
  Log::SetQuiet(true);
  Log::SetSink([&errors](Log::Level level, const std::string& line) {
    if (level == Log::Level::Error) errors.push_back(line);
  });
  // Two folder levels that are expected not to exist, so opening the log file fails.
  const std::string path = (fs::temp_directory_path() / "storybet-no-such-folder" / "sub" / "game.log").string();
  Log::SetFile(path);
  Log::SetFile("");
  // The sink refers to a local vector, so it is removed before the checks: a failing ASSERT
  // returns at once and would leave the sink pointing at a dead object.
  Log::SetSink(nullptr);
  Log::SetQuiet(false);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "cannot open the log file '" + path + "' (No such file or directory); no lines are kept in a file");
}

TEST_F(PreferencesTest, ASetWithoutSaveIsLostOnReopen) {
  Preferences::SetInt("coinTotal", 10);
  ASSERT_TRUE(Preferences::Save());
  Preferences::SetInt("coinTotal", 99);
  Preferences::SetInt("isMusic", 0);
  EXPECT_EQ(Preferences::GetInt("coinTotal"), 99) << "the process sees its own unsaved values";
  // No save is waiting here, so opening drops the values in memory and reads the file, which still
  // holds 10.
  Preferences::Open(file);
  EXPECT_EQ(Preferences::GetInt("coinTotal"), 10);
  EXPECT_FALSE(Preferences::HasKey("isMusic"));
}

TEST_F(PreferencesTest, SaveLeavesNoTemporaryAndKeepsThePreviousCopy) {
  Preferences::SetInt("coinTotal", 1);
  ASSERT_TRUE(Preferences::Save());
  EXPECT_FALSE(fs::exists(Sibling(".bak"))) << "nothing earlier to keep";
  Preferences::SetInt("coinTotal", 2);
  ASSERT_TRUE(Preferences::Save());
  EXPECT_FALSE(fs::exists(Sibling(".tmp")));
  // The second save moved the file holding 1 to .bak before the one holding 2 took its place.
  EXPECT_NE(ReadText(Sibling(".bak")).find("\"coinTotal\": 1"), std::string::npos);
  EXPECT_NE(ReadText(file).find("\"coinTotal\": 2"), std::string::npos);
  // A needless rewrite would move the file holding 2 over .bak and lose the only copy that still
  // holds 1.
  ASSERT_TRUE(Preferences::Save());  // nothing changed: the file is not rewritten
  EXPECT_NE(ReadText(Sibling(".bak")).find("\"coinTotal\": 1"), std::string::npos) << "still the copy before";
  // With the values unchanged, a check for changes alone would skip this save and leave no file at
  // all.
  fs::remove(file);
  ASSERT_TRUE(Preferences::Save());  // but a file that went away is written again
  EXPECT_NE(ReadText(file).find("\"coinTotal\": 2"), std::string::npos);
}

TEST_F(PreferencesTest, SavesWithinAScopeAreWrittenOnceWhenTheOutermostScopeCloses) {
  using engine::DeferredSaves;
  const long long before = DeferredSaves::writes();
  {
    DeferredSaves::Scope frame;
    for (int i = 1; i <= 4; ++i) {
      Preferences::SetInt("coinTotal", i);
      // Inside a scope, true means that the save was accepted; the file does not exist yet.
      EXPECT_TRUE(Preferences::Save());
    }
    {
      DeferredSaves::Scope inner;  // a nested scope writes nothing of its own
      Preferences::SetString("playerName", "Ann");
      Preferences::Save();
    }
    EXPECT_FALSE(fs::exists(file)) << "nothing is written before the frame ends";
    Preferences::SetInt("isMusic", 0);  // set after the last save, still in the frame: written too
  }
  // Five saves were asked for and one write was made. It takes the values as they stand when the
  // scope closes, which is why isMusic is in the file.
  EXPECT_EQ(DeferredSaves::writes() - before, 1);
  Preferences::Open(file);
  EXPECT_EQ(Preferences::GetInt("coinTotal"), 4);
  EXPECT_EQ(Preferences::GetString("playerName"), "Ann");
  // The default is 1 so that a missing key cannot pass for the stored 0.
  EXPECT_EQ(Preferences::GetInt("isMusic", 1), 0);
  EXPECT_FALSE(fs::exists(Sibling(".tmp")));
}

TEST_F(PreferencesTest, AStringCutInsideACharacterNeitherStopsTheFrameNorLosesTheValuesSetWithIt) {
  using engine::DeferredSaves;
  const std::string name = "Zo\xc3\xab";         // "Zoë"
  // The length counts bytes: 'Z', 'o' and 0xC3, the first half of the last character.
  const std::string cut = name.substr(0, 3);    // ends inside the two-byte character
  bool otherWritten = false;
  // Only the addresses of these two matter, as distinct owners of the requests. They are declared
  // outside the scope because the requests run when it closes.
  int otherOwner = 0, throwingOwner = 0;
  {
    DeferredSaves::Scope frame;
    Preferences::SetInt("coinTotal", 120);
    Preferences::SetString("playerName", cut);
    // The byte 0xFF occurs nowhere in valid UTF-8; here it stands in a key, which has to be
    // repaired just like a value.
    Preferences::SetString("\xff", "bad key");
    Preferences::Save();
    // Another save of the same batch that throws, and one that does not: the batch goes on.
    DeferredSaves::Request(&throwingOwner, [] { throw std::runtime_error("disk on fire"); });
    DeferredSaves::Request(&otherOwner, [&otherWritten] { otherWritten = true; });
  }
  EXPECT_TRUE(otherWritten);
  // One error line in all, for a batch with two damaged strings and one save that throws.
  EXPECT_EQ(errors.size(), 1u) << (errors.empty() ? "" : errors.front());
  Preferences::Open(file);
  EXPECT_EQ(Preferences::GetInt("coinTotal"), 120);
  EXPECT_EQ(Preferences::GetString("playerName"), "Zo\xef\xbf\xbd") << "the bad byte reads as U+FFFD";
  EXPECT_EQ(Preferences::GetString("\xef\xbf\xbd"), "bad key");
}

TEST_F(PreferencesTest, ReopeningWritesAWaitingSaveToTheFileItWasAskedFor) {
  // This scope stays open to the end of the test, so the file checked below can only come from
  // Open writing the waiting save itself.
  engine::DeferredSaves::Scope frame;
  Preferences::SetInt("coinTotal", 5);
  Preferences::Save();
  const fs::path other = dir / "other.json";
  Preferences::Open(other);
  EXPECT_FALSE(Preferences::HasKey("coinTotal"));
  EXPECT_NE(ReadText(file).find("\"coinTotal\": 5"), std::string::npos);
  Preferences::Open(file);
  EXPECT_EQ(Preferences::GetInt("coinTotal"), 5);
}

TEST_F(PreferencesTest, ATornTemporaryFromAnInterruptedSaveIsIgnoredAndRemoved) {
  Preferences::SetInt("coinTotal", 5);
  ASSERT_TRUE(Preferences::Save());
  // Cut off in the middle of a key. The main file is whole, so this must count neither as newer
  // data nor as damage worth an error.
  WriteText(Sibling(".tmp"), "{\"version\": 1, \"ints\": {\"coinTo");
  Preferences::Open(file);
  EXPECT_EQ(Preferences::GetInt("coinTotal"), 5);
  EXPECT_TRUE(errors.empty());
  EXPECT_FALSE(fs::exists(Sibling(".tmp"))) << "stale, removed at the next start";
  Preferences::SetInt("coinTotal", 6);
  ASSERT_TRUE(Preferences::Save()) << "a save writes over the leftover";
  Preferences::Open(file);
  EXPECT_EQ(Preferences::GetInt("coinTotal"), 6);
}

// Each damage leaves the main file in another state; the last good save must come back.
TEST_F(PreferencesTest, ADamagedMainFileIsSetAsideAndTheLastGoodCopyIsUsed) {
  // One way of damaging the main file, and whether damaged bytes remain to be set aside; a missing
  // file leaves none.
  struct Case {
    const char* what;
    const char* mainText;  // nullptr: the main file is missing
    bool setAside;
  };
  // Kept in a named string because the table stores a bare pointer to its text, which must stay
  // valid through the loop.
  const std::string deep = R"({"version": 1, "strings": {"a": )" + std::string(600, '[');
  // The numbers each break a different limit: 4294967296 is 2^32 and would wrap to 0 in 32 bits,
  // 1e400 is too large for a double, and 1e39 fits a double but not a float, whose largest value
  // is about 3.4e38.
  const Case cases[] = {
      {"truncated", "{\"version\": 1, \"ints\": {\"coinTotal\": 3", true},
      {"empty", "", true},
      {"not a store", "[1, 2, 3]", true},
      {"wrong value type", R"({"version": 1, "ints": {"coinTotal": "three"}})", true},
      {"int out of range", R"({"version": 1, "ints": {"coinTotal": 4294967296}})", true},
      {"number no reader holds", R"({"version": 1, "ints": {"coinTotal": 1e400}})", true},
      {"float out of range", R"({"version": 1, "floats": {"volume": 1e39}})", true},
      {"nested too deep", deep.c_str(), true},
      {"missing (cut between the two renames of a save)", nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case starts from an empty folder, so the file set aside is .corrupt-1 each time.
    fs::remove_all(dir);
    fs::create_directories(dir);
    errors.clear();
    Preferences::Open(file);
    Preferences::SetInt("coinTotal", 1);
    ASSERT_TRUE(Preferences::Save());
    // Two saves are needed: the second leaves 1 in .bak and 2 in the main file, so reading 1 after
    // the damage proves that the copy was used.
    Preferences::SetInt("coinTotal", 2);
    ASSERT_TRUE(Preferences::Save());
    if (c.mainText) WriteText(file, c.mainText);
    else fs::remove(file);

    Preferences::Open(file);
    EXPECT_EQ(Preferences::GetInt("coinTotal"), 1);
    const fs::path aside = Sibling(".corrupt-1");
    if (c.setAside) {
      ASSERT_TRUE(fs::exists(aside));
      EXPECT_EQ(ReadText(aside), c.mainText) << "the damaged bytes are kept for inspection";
      ASSERT_EQ(errors.size(), 1u);
      EXPECT_NE(errors[0].find("'" + aside.string() + "'"), std::string::npos) << errors[0];
      EXPECT_NE(errors[0].find("using the last good copy '" + Sibling(".bak").string() + "'"), std::string::npos)
          << errors[0];
    } else {
      EXPECT_FALSE(fs::exists(aside));
      EXPECT_TRUE(errors.empty());
    }
    // Nothing was set since the recovery, yet the save must write, because the main file was moved
    // away or is missing.
    ASSERT_TRUE(Preferences::Save()) << "saving after a recovery writes a good main file again";
    Preferences::Open(file);
    EXPECT_EQ(Preferences::GetInt("coinTotal"), 1);
  }
}

// Stopped between the two renames, the save's temporary is complete and the main file missing.
TEST_F(PreferencesTest, ACompleteTemporaryWithoutItsMainFileBecomesTheFile) {
  Preferences::SetInt("coinTotal", 1);
  ASSERT_TRUE(Preferences::Save());
  Preferences::SetInt("coinTotal", 2);
  ASSERT_TRUE(Preferences::Save());
  // Now .tmp holds 2, .bak holds 1 and there is no main file, so the store must choose between two
  // complete copies.
  fs::rename(file, Sibling(".tmp"));
  Preferences::Open(file);
  EXPECT_EQ(Preferences::GetInt("coinTotal"), 2) << "the newest save, not the older copy";
  EXPECT_TRUE(fs::exists(file));
  EXPECT_FALSE(fs::exists(Sibling(".tmp")));
  EXPECT_TRUE(errors.empty());
}

TEST_F(PreferencesTest, AnUnreadableLastGoodCopyIsSetAsideToo) {
  WriteText(file, R"({"version": 1, "ints": {"coinTotal": 1e400}})");
  // Both files parse as far as a number that no double can hold, so there is nothing to fall back
  // on.
  WriteText(Sibling(".bak"), R"({"version": 1, "floats": {"volume": -1e400}})");
  Preferences::Open(file);
  EXPECT_FALSE(Preferences::HasKey("coinTotal"));
  EXPECT_TRUE(fs::exists(Sibling(".corrupt-1")));
  EXPECT_TRUE(fs::exists(Sibling(".bak.corrupt-1")));
  // The bad copy must leave its place, or a later start could take it for a good one.
  EXPECT_FALSE(fs::exists(Sibling(".bak")));
  // A single line reports the outcome, though two files were set aside.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("starting empty"), std::string::npos) << errors[0];
  Preferences::SetInt("coinTotal", 3);
  ASSERT_TRUE(Preferences::Save());
  Preferences::Open(file);
  EXPECT_EQ(Preferences::GetInt("coinTotal"), 3) << "the next start is a normal one";
}

TEST_F(PreferencesTest, RepeatedCorruptionKeepsEveryDamagedFileAndNoCopyMeansEmpty) {
  WriteText(file, "garbage 1");
  Preferences::Open(file);
  // The first damaged file has already been moved away; this one must get the next number and not
  // overwrite it.
  WriteText(file, "garbage 2");
  Preferences::Open(file);
  EXPECT_EQ(ReadText(Sibling(".corrupt-1")), "garbage 1");
  EXPECT_EQ(ReadText(Sibling(".corrupt-2")), "garbage 2");
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[1].find("no earlier copy, starting empty"), std::string::npos) << errors[1];
  EXPECT_FALSE(Preferences::HasKey("coinTotal"));
}

TEST_F(PreferencesTest, ConcurrentSetsAndSavesLoseNothing) {
  // 200 keys in all, with names that do not overlap between threads, so each set must survive.
  constexpr int kThreads = 4, kKeys = 50;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([t] {
      for (int k = 0; k < kKeys; ++k) {
        Preferences::SetInt("t" + std::to_string(t) + "k" + std::to_string(k), k);
        // Saves at 0, 10, 20, 30 and 40, so five per thread run while other threads may be setting
        // values.
        if (k % 10 == 0) Preferences::Save();
      }
    });
  for (auto& th : threads) th.join();
  // Keys 41 to 49 of a thread have no save of their own after them; this one, made after all
  // threads have ended, covers them.
  ASSERT_TRUE(Preferences::Save());
  Preferences::Open(file);
  // The default -1 tells a lost key from the stored 0, and ASSERT stops at the first loss.
  for (int t = 0; t < kThreads; ++t)
    for (int k = 0; k < kKeys; ++k) ASSERT_EQ(Preferences::GetInt("t" + std::to_string(t) + "k" + std::to_string(k), -1), k);
}

}  // namespace
