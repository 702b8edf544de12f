// The regression corpus of the file readers (tests/corpus/<reader>/), replayed through the same
// entry points the fuzz drivers use: every input the fuzzer ever crashed on or hand-written from a
// known fault. Files named "ok-*" must be accepted, "bad-*" refused; any other must at least not
// be accepted when invalid.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/io/Log.h"
#include "engine/io/Paths.h"
#include "engine/io/Preferences.h"
#include "engine/io/SceneFile.h"
#include "fuzz/Readers.h"
#include "game/core/ChapStageBase.h"
#include "game/core/LevelManager.h"

namespace {

namespace fs = std::filesystem;
using storybet_fuzz::Verdict;

// Feeds stored and generated files to the fuzz feeders and the scene parser and checks the
// verdict, the error text or the state of the loaded world. The fixture remembers the data
// directory, and TearDown puts it back, then reopens the preferences from it and turns logging on.
// These settings are process-wide, so a value left behind by one test would carry over into the
// next.
class HostileFilesTest : public ::testing::Test {
 protected:
  void SetUp() override { previousDataDir = engine::Paths::DataDir(); }
  void TearDown() override {
    engine::Paths::SetDataDir(previousDataDir);
    engine::Preferences::Open(previousDataDir / "prefs.json");
    engine::Log::SetEnabled(true);
  }
  fs::path previousDataDir;
};

TEST_F(HostileFilesTest, TheRegressionCorpusIsRefusedOrAcceptedAsItsNamesSay) {
  const fs::path corpus = fs::path(STORYBET_SOURCE_ASSETS).parent_path() / "tests" / "corpus";
  // FeedScene also takes a callback, as the next test shows, so it needs a lambda to fit the
  // one-argument signature.
  const std::vector<std::pair<std::string, std::function<Verdict(std::string_view)>>> readers = {
      {"scene", [](std::string_view text) { return storybet_fuzz::FeedScene(text); }},
      {"settings", storybet_fuzz::FeedSettings},
      {"prefs", storybet_fuzz::FeedPrefs},
  };
  for (const auto& [reader, feed] : readers) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(corpus / reader)) files.push_back(entry.path());
    // directory_iterator gives no fixed order; sorting makes runs and their traces repeatable.
    std::sort(files.begin(), files.end());
    // An empty folder would otherwise pass without testing anything.
    EXPECT_FALSE(files.empty()) << reader;
    for (const fs::path& file : files) {
      SCOPED_TRACE(reader + "/" + file.filename().string());
      const Verdict verdict = feed(storybet_fuzz::detail::ReadAll(file));
      const std::string name = file.filename().string();
      if (name.rfind("ok-", 0) == 0) EXPECT_EQ(verdict, Verdict::Accepted);
      else if (name.rfind("bad-", 0) == 0) EXPECT_EQ(verdict, Verdict::Refused);
      else EXPECT_NE(verdict, Verdict::InvalidAccepted);
    }
  }
}

TEST_F(HostileFilesTest, ALevelIsOpenedAsTheLevelManagerOpensItSoItsStoryRuns) {
  const fs::path level = fs::path(STORYBET_SOURCE_ASSETS) / "Prefabs/Levels/MainStory/Chap1/Chap1-Stage2.prefab.json";
  ChapStageBase* seen = nullptr;
  bool questioned = false;
  // The stage and its question are looked at inside the callback, while the loaded world is there;
  // afterwards seen is only compared with null, not dereferenced.
  const Verdict verdict = storybet_fuzz::FeedScene(storybet_fuzz::detail::ReadAll(level), [&](engine::World&) {
    LevelManager* levels = LevelManager::instance.get();
    seen = levels ? levels->StageBase() : nullptr;
    questioned = seen && seen->levelManager.get() == levels && seen->IsQuesting();
  });
  EXPECT_EQ(verdict, Verdict::Accepted);
  ASSERT_NE(seen, nullptr) << "the stage was handed to a level manager";
  EXPECT_TRUE(questioned) << "its story ran to the question";
}

TEST_F(HostileFilesTest, AChoiceAreaThatCouldNeverBeTappedIsRefusedWhenTheFileIsRead) {
  // 0 and 4097 lie just outside 1..4096, -2147483649 is one below the 32-bit range, and 1e-50 is
  // positive but becomes 0 as a float. The values are pasted in as text, so the parser meets each
  // number as written.
  for (const char* field : {"widthButtonSelect", "heightButtonSelect"})
    for (const char* value : {"-1", "-2147483649", "0", "1e9", "1e-50", "4097"}) {
      SCOPED_TRACE(std::string(field) + " " + value);
      const std::string text = std::string(R"({"objects": [{"name": "c", "components": [{"type": "CharacterBase", ")") +
                               field + "\": " + value + "}]}]}";
      std::vector<std::string> errors;
      EXPECT_EQ(engine::SceneFile::Parse(text, "c.json", errors), nullptr);
      ASSERT_EQ(errors.size(), 1u);
      // Only the text up to "found " is compared, so the way the number is printed stays open.
      EXPECT_EQ(errors[0].rfind(std::string("c.json: /objects/0/components/0/") + field +
                                    ": expected a choice area side 1..4096, found ",
                                0),
                0u)
          << errors[0];
    }
  // 1 and 4096 are themselves allowed, which fixes both limits as inclusive.
  std::vector<std::string> errors;
  EXPECT_NE(engine::SceneFile::Parse(
                R"({"objects": [{"name": "c", "components": [{"type": "CharacterBase", "widthButtonSelect": 1, "heightButtonSelect": 4096}]}]})",
                "c.json", errors),
            nullptr);
  EXPECT_TRUE(errors.empty());
}

}  // namespace
