// The autoplay driver on the level-loop test stage (main-story level 2: the swordsman strikes, the
// villager dies first and is the right pick).
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "engine/io/Paths.h"
#include "engine/io/Preferences.h"
#include "game/core/DataGame.h"
#include "stages/AutoPlayData.h"
#include "tools/autoplay/AutoPlay.h"

namespace {

// Plays whole levels through the autoplay driver and checks the reports it returns. The fixture
// puts the test stage folder ahead of the other asset roots and gives each test a temporary data
// folder with its own preferences. Tests start from one base request, change the fields they are
// about, and read the outcome from the report. Asset roots, data folder and open preferences file
// are shared by the whole process, so set-up saves them and tear-down puts them back.
class AutoPlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedRoots_ = engine::Paths::AssetRoots();
    std::vector<std::filesystem::path> roots{std::filesystem::path(STORYBET_TEST_DATA).parent_path() / "stages" / "data"};
    // The usual roots stay behind the test folder, so whatever it does not hold still comes from
    // them.
    roots.insert(roots.end(), savedRoots_.begin(), savedRoots_.end());
    engine::Paths::SetAssetRoots(roots);
    savedDataDir_ = engine::Paths::DataDir();
    savedPrefs_ = engine::Preferences::File();
  }
  void TearDown() override {
    engine::Paths::SetAssetRoots(savedRoots_);
    engine::Paths::SetDataDir(savedDataDir_);
    // data_ outlives TearDown, so the preferences leave its folder before its destructor deletes
    // it.
    engine::Preferences::Open(savedPrefs_);
  }

  autoplay::PlayRequest Request(const std::string& pick = "") const {
    autoplay::PlayRequest r;
    r.mode = ModeGame::MainGame;
    r.level = 2;
    r.pick = pick;
    r.dataDir = data_.dir();
    return r;
  }

  // A player past the first start-up, with no interstitial this early.
  AutoPlayData data_{"driver",
                     {{DataGame::openFirstGame, 1},
                      {DataGame::openFirstPlayGame, 1},
                      {DataGame::coinTotal, 200},
                      {DataGame::level_Start_Show_Inter_FBRemote, 100}}};

 private:
  std::vector<std::filesystem::path> savedRoots_;
  std::filesystem::path savedDataDir_, savedPrefs_;
};

TEST_F(AutoPlayTest, EveryChoiceIsPlayedToItsResult) {
  const std::vector<autoplay::PlayReport> reports = autoplay::PlayAllChoices(Request());
  // Stops here on a wrong count, because reports[1] is read after the loop.
  ASSERT_EQ(reports.size(), 2u);
  for (const autoplay::PlayReport& r : reports) {
    SCOPED_TRACE(r.ToJson().dump());
    ASSERT_TRUE(r.error.empty());
    EXPECT_EQ(r.address, "Assets/Prefabs/Levels/MainStory/Chap1/Chap1-Stage2.prefab");
    EXPECT_EQ(r.question, "Who Die First ?");
    ASSERT_EQ(r.choices.size(), 2u);
    EXPECT_EQ(r.CorrectChoice(), "villager");
    EXPECT_EQ(r.result, r.pick == "villager" ? "win" : "lose");
    // The villager's death comes from the story after Play, and only then.
    ASSERT_EQ(r.deaths.size(), 1u);
    EXPECT_EQ(r.deaths[0].field, "villager");
    EXPECT_TRUE(r.deaths[0].afterPlay);
    EXPECT_GT(r.questionTime, 1.5);  // after the first walk
    EXPECT_GT(r.playTime, r.questionTime);
    // Play has to be tapped no later than the death, otherwise the choice would not have been made
    // ahead of the story.
    EXPECT_LE(r.playTime, r.deaths[0].time);
    EXPECT_NEAR(r.resultTime - r.deaths[0].time, 2.5, 0.1);  // the end delay
    // Win or lose, the saved level is one past the level played: 2 gives 3.
    EXPECT_EQ(r.savedLevel, 3);
    // Holds in both reports, so the coins won or lost with one choice must not carry over into the
    // play of the other.
    EXPECT_EQ(r.coinsBefore, 200);
    EXPECT_GT(r.bet, 0);
    const std::string outcome = std::string(r.result == "win" ? "WIN" : "FAIL") + "_MainGame_LEVEL_2";
    EXPECT_NE(std::find(r.events.begin(), r.events.end(), outcome), r.events.end());
    // The bet is taken from the report itself, so the event must agree with it: a bet of 20 needs
    // LEVEL_MainGame_2_BET_20.
    EXPECT_NE(std::find(r.events.begin(), r.events.end(), "LEVEL_MainGame_2_BET_" + std::to_string(r.bet)),
              r.events.end());
  }
  // The checks in the loop would also pass if the same choice were played twice.
  EXPECT_NE(reports[0].pick, reports[1].pick);
}

TEST_F(AutoPlayTest, SameSeedAndFrameRateRepeatTheReport) {
  autoplay::PlayRequest request = Request("swordsman");
  request.fps = 30;
  nlohmann::json first = autoplay::Play(request).ToJson();
  nlohmann::json second = autoplay::Play(request).ToJson();
  // Dropped from both sides before comparing; every other field has to match exactly.
  first.erase("wallSeconds");
  second.erase("wallSeconds");
  EXPECT_EQ(first, second);
  EXPECT_EQ(first["result"], "lose");
}

TEST_F(AutoPlayTest, ShotsAreWrittenAtTheQuestionAndTheResult) {
  autoplay::PlayRequest request = Request("villager");
  // Lies inside the test's data folder, so the pictures are deleted along with it.
  request.shotsDir = data_.dir() / "shots";
  ASSERT_EQ(autoplay::Play(request).result, "win");
  // Only the result picture carries the pick in its name.
  for (const char* name : {"MainGame-2-question.png", "MainGame-2-villager-result.png"}) {
    std::ifstream in(request.shotsDir / name, std::ios::binary);
    ASSERT_TRUE(in) << name;
    // A PNG starts with an 8-byte signature, a 4-byte chunk length and the 4-byte name IHDR, which
    // puts the width at byte 16 and the height at byte 20. The zero fill makes a truncated file
    // fail the size checks.
    unsigned char header[24] = {};
    in.read(reinterpret_cast<char*>(header), sizeof header);
    // PNG numbers are big-endian: 720 is stored as 00 00 02 D0, that is 2 * 256 + 208. The bytes
    // must be unsigned, since a signed D0 would turn negative and spoil the sum.
    auto be32 = [&](int at) { return (header[at] << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) | header[at + 3]; };
    EXPECT_EQ(be32(16), 1280) << name;
    EXPECT_EQ(be32(20), 720) << name;
  }
}

TEST_F(AutoPlayTest, AReportHoldsOnlyItsOwnLevelsDeathsAndNoPose) {
  // Life level 5 follows level 4 after Next; its sleeper lies in the "Dead" loop from its first
  // second, as a pose, and only his neighbour dies.
  autoplay::PlayRequest request = Request("normalHumanDrink");
  request.mode = ModeGame::LifeGame;
  request.level = 4;
  const autoplay::PlayReport four = autoplay::Play(request);
  ASSERT_TRUE(four.error.empty()) << four.error;
  // Without the tap on Next the following level would not start, and the checks on its deaths
  // would prove nothing.
  ASSERT_TRUE(four.nextTapped);
  ASSERT_FALSE(four.deaths.empty());
  for (const autoplay::Death& d : four.deaths) {
    EXPECT_LE(d.time, four.resultTime) << d.field << " died after the result, in the next level";
    EXPECT_NE(d.field, "normalHumanLeft");
  }
  request.level = 5;
  request.pick = "normalHumanRight";
  const autoplay::PlayReport five = autoplay::Play(request);
  ASSERT_TRUE(five.error.empty()) << five.error;
  // A count of two would mean the sleeper's pose was taken for a death.
  ASSERT_EQ(five.deaths.size(), 1u) << five.ToJson()["deaths"].dump();
  EXPECT_EQ(five.deaths[0].field, "normalHumanRight");
  EXPECT_TRUE(five.deaths[0].afterPlay);
}

TEST_F(AutoPlayTest, TheFirstInterstitialComesAfterTheLevelTheShippedThresholdNames) {
  // The stand-in network fills every load, so an ad is ready at every ask; the thresholds are the
  // shipped ones. After level 1 (the tutorial) no ask passes; after level 2 the result check's ask
  // shows one, and the spacing delay answers Next's at once.
  AutoPlayData shipped("interstitial", {{DataGame::openFirstGame, 1}, {DataGame::openFirstPlayGame, 1}, {DataGame::coinTotal, 200}});
  const std::pair<int, const char*> plays[] = {{1, "monter"}, {2, "villager"}};
  for (auto [level, pick] : plays) {
    autoplay::PlayRequest r = Request(pick);
    r.level = level;
    // Replaces the fixture's folder, whose saved threshold of 100 would keep the ad away from
    // level 2 as well.
    r.dataDir = shipped.dir();
    const autoplay::PlayReport report = autoplay::Play(r);
    SCOPED_TRACE(report.ToJson().dump());
    ASSERT_FALSE(report.failed()) << report.error;
    ASSERT_TRUE(report.nextTapped);
    // Exactly one after level 2: an ad at Next on top of the one at the result would make it 2.
    EXPECT_EQ(std::count(report.events.begin(), report.events.end(), "INTERSTITIAL_AD"), level == 1 ? 0 : 1);
  }
}

TEST_F(AutoPlayTest, FailedPlaysSayWhy) {
  struct Case {
    const char* what;
    autoplay::PlayRequest request;
    const char* result;
    const char* errorPart;
  };
  autoplay::PlayRequest noChoice = Request("nobody");
  autoplay::PlayRequest noBet = Request("villager");
  // The pick is a valid one, so the bet is all that can stop this play.
  noBet.betIndex = 99;
  autoplay::PlayRequest noLevel = Request();
  noLevel.level = 100000;
  autoplay::PlayRequest noData = Request();
  noData.dataDir = data_.dir() / "missing";
  autoplay::PlayRequest slow = Request();
  slow.timeoutSeconds = 1;  // the question comes after the 1.5 s walk
  const Case cases[] = {
      {"unknown pick", noChoice, "error", "no choice 'nobody'"},
      {"bet out of range", noBet, "error", "no bet button 99"},
      {"level outside the mode", noLevel, "error", "is not a level of MainGame"},
      {"missing data folder", noData, "error", "does not exist"},
      {"question too late", slow, "timeout", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const autoplay::PlayReport r = autoplay::Play(c.request);
    EXPECT_EQ(r.result, c.result);
    EXPECT_TRUE(r.failed());
    // An empty errorPart is found at position 0, so the timeout case passes whatever its error
    // text is.
    EXPECT_NE(r.error.find(c.errorPart), std::string::npos) << r.error;
  }
}

TEST_F(AutoPlayTest, ALevelFileHoldingBytesThatAreNotTextIsReportedInValidJson) {
  // The level file of the fixture with a string cut inside a two-byte character.
  const std::filesystem::path level = "Prefabs/Levels/MainStory/Chap1/Chap1-Stage2.prefab.json";
  const std::filesystem::path root = data_.dir() / "assets";
  std::filesystem::create_directories((root / level).parent_path());
  std::string text;
  {
    std::ifstream in(std::filesystem::path(STORYBET_TEST_DATA).parent_path() / "stages" / "data" / level,
                     std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), {});
  }
  const size_t at = text.find("\"TestStage\"");
  ASSERT_NE(at, std::string::npos);
  // at is the opening quote, so the bytes land after the T and give "T\xc3(estStage". C3 opens a
  // two-byte UTF-8 character, but "(" cannot continue one, which makes the string invalid.
  text.insert(at + 2, "\xc3(");
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // play reads it.
  std::ofstream(root / level, std::ios::binary) << text;
  std::vector<std::filesystem::path> roots = engine::Paths::AssetRoots();
  // Goes ahead of the fixture's stage folder, which holds the intact file under the same relative
  // path.
  roots.insert(roots.begin(), root);
  engine::Paths::SetAssetRoots(roots);

  const autoplay::PlayReport r = autoplay::Play(Request());
  EXPECT_EQ(r.result, "error");
  EXPECT_NE(r.error.find("\\xc3("), std::string::npos) << "the bytes are quoted escaped: " << r.error;
  std::string strict;
  // With its default settings dump() throws on invalid UTF-8, so a raw C3 left in any string of
  // the report would fail here.
  EXPECT_NO_THROW(strict = r.ToJson().dump());
  // With exceptions off, bad JSON comes back as a discarded value, which the next check turns into
  // a test failure.
  const nlohmann::json line = nlohmann::json::parse(r.ToLine(), nullptr, false);
  ASSERT_FALSE(line.is_discarded());
  EXPECT_EQ(line["error"], r.error);
}

}  // namespace
