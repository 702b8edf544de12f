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
#include "fuzz/Readers.h"

namespace {

namespace fs = std::filesystem;
using storybet_fuzz::Verdict;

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
  const std::vector<std::pair<std::string, std::function<Verdict(std::string_view)>>> readers = {
      {"scene", storybet_fuzz::FeedScene},
      {"settings", storybet_fuzz::FeedSettings},
      {"prefs", storybet_fuzz::FeedPrefs},
  };
  for (const auto& [reader, feed] : readers) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(corpus / reader)) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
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

}  // namespace
