// Every built level played with each of its choices (the one it allows, in the tutorial) through the autoplay driver, from a new
// player's data folder: the question, the correct choice, win or lose for each pick, in a "Who Die
// First ?" level the first death after Play being the correct character's, the saved level and the
// coins after Next, no timeout, and no staging finding outside the allowlist (StagingAllowlist.cpp).
// A row whose level scene is not in the assets yet is skipped.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "stages/AutoPlayData.h"
#include "stages/StagingAllowlist.h"
#include "tools/autoplay/AutoPlay.h"

namespace {

/// One level: the question it asks and the stage field of the right answer's character.
struct LevelRow {
  ModeGame mode;
  int level;
  const char* question;
  const char* correct;
  /// The level lets the player pick nothing else (the tutorial): only that pick is played.
  bool onlyCorrectPickable = false;
  /// Frames per second of the run: a physics level also runs at 30 to show its outcome does not
  /// hang on the frame rate.
  int fps = 60;
};

// One row per level; a level's engineer adds its row with the level.
const LevelRow kLevels[] = {
    // Main story, chapter 1.
    {ModeGame::MainGame, 1, "Who won ?", "monter", true},
    {ModeGame::MainGame, 2, "Who won ?", "humanSword"},
    {ModeGame::MainGame, 3, "Who Die First ?", "humanSword"},
    {ModeGame::MainGame, 4, "Who won ?", "giant"},
    {ModeGame::MainGame, 5, "Who won ?", "humanBow"},
    {ModeGame::MainGame, 6, "Who Die First ?", "humanGiant"},
    {ModeGame::MainGame, 6, "Who Die First ?", "humanGiant", false, 30},
    {ModeGame::MainGame, 7, "Who won ?", "humanBow"},
    {ModeGame::MainGame, 8, "Who won ?", "humanPrincess"},
    {ModeGame::MainGame, 9, "Who won ?", "humanSword2"},
    {ModeGame::MainGame, 10, "Who won ?", "humanSword"},

    // Main story, chapter 2.
    {ModeGame::MainGame, 11, "Who won ?", "kingSparta"},
    {ModeGame::MainGame, 12, "Who Die First ?", "humanSword3"},
    {ModeGame::MainGame, 13, "Who Die First ?", "humanSwordSparta1"},
    {ModeGame::MainGame, 14, "Who won ?", "humanGunSparta"},
    {ModeGame::MainGame, 15, "Who won ?", "humanNormalSparta"},

    {ModeGame::MainGame, 16, "Who Die First ?", "persianBomb"},
    {ModeGame::MainGame, 17, "Who Die First ?", "humanSpearSparta"},
    {ModeGame::MainGame, 18, "Who won ?", "persianKing"},
    {ModeGame::MainGame, 19, "Who won ?", "giant"},
    {ModeGame::MainGame, 20, "Who won ?", "kingSpear"},

    // Main story, chapter 3.
    {ModeGame::MainGame, 21, "Who won ?", "dragon"},
    {ModeGame::MainGame, 22, "Who Die First ?", "normalKing"},
    {ModeGame::MainGame, 23, "Who Die First ?", "normalKing"},
    {ModeGame::MainGame, 24, "Who won ?", "monter"},
    {ModeGame::MainGame, 25, "Who won ?", "wolf2"},
    {ModeGame::MainGame, 26, "Who won ?", "golemWhite"},
    {ModeGame::MainGame, 27, "Who won ?", "normalSword4"},
    {ModeGame::MainGame, 28, "Who won ?", "dragon"},
    {ModeGame::MainGame, 29, "Who won ?", "king"},
    {ModeGame::MainGame, 30, "Who won ?", "humanSword"},

    // Life story.
    {ModeGame::LifeGame, 1, "Who Die First ?", "normalHumanLeft"},
    {ModeGame::LifeGame, 2, "Who Die First ?", "normalHumanRight1"},
    {ModeGame::LifeGame, 3, "Who won ?", "normalHumanRight"},
    {ModeGame::LifeGame, 4, "Who Die First ?", "normalHumanDrink"},
    {ModeGame::LifeGame, 5, "Who Die First ?", "normalHumanRight"},

    // Life story, from level 6.
    {ModeGame::LifeGame, 6, "Who Die First ?", "humanNormalCar"},
    {ModeGame::LifeGame, 7, "Who Die First ?", "humanNormalOffenders"},
    {ModeGame::LifeGame, 8, "Who Die First ?", "humanNormalCar"},
    {ModeGame::LifeGame, 9, "Who Die First ?", "humanNormalGirl"},
    {ModeGame::LifeGame, 10, "Who Die First ?", "humanNormalLeft"},

    // Love story.
    {ModeGame::LoveGame, 1, "Who Die First ?", "humanNormalGirl"},
    {ModeGame::LoveGame, 2, "Who Die First ?", "humanNormalCar"},
    {ModeGame::LoveGame, 3, "Who won ?", "normalHumanBike"},
    {ModeGame::LoveGame, 4, "Who won ?", "humanNormalMain"},
    {ModeGame::LoveGame, 5, "Who Die First ?", "normalHumanCar"},

    // Love story, from level 6.
    {ModeGame::LoveGame, 6, "Who Die First ?", "humanGirl"},
    {ModeGame::LoveGame, 7, "Who Die First ?", "humanNormalMoveAfter"},
    {ModeGame::LoveGame, 8, "Who Die First ?", "humanNormalLeft"},
    {ModeGame::LoveGame, 9, "Who Die First ?", "humanNormalLeft"},
    {ModeGame::LoveGame, 10, "Who Die First ?", "humanNormalRight"},

    // Physics.
    {ModeGame::PhysicsGame, 1, "Who Die First ?", "normalDown"},
    {ModeGame::PhysicsGame, 1, "Who Die First ?", "normalDown", false, 30},
    {ModeGame::PhysicsGame, 2, "Who Die First ?", "normalOnGround"},
    {ModeGame::PhysicsGame, 2, "Who Die First ?", "normalOnGround", false, 30},
    {ModeGame::PhysicsGame, 3, "Who Die First ?", "normalDown"},
    {ModeGame::PhysicsGame, 3, "Who Die First ?", "normalDown", false, 30},
    {ModeGame::PhysicsGame, 4, "Who Die First ?", "normalBottomRight"},
    {ModeGame::PhysicsGame, 4, "Who Die First ?", "normalBottomRight", false, 30},
    {ModeGame::PhysicsGame, 5, "Who Die First ?", "normal2Right"},
    {ModeGame::PhysicsGame, 5, "Who Die First ?", "normal2Right", false, 30},
    {ModeGame::PhysicsGame, 6, "Who Die First ?", "humanNormalLeft"},
    {ModeGame::PhysicsGame, 6, "Who Die First ?", "humanNormalLeft", false, 30},
    {ModeGame::PhysicsGame, 7, "Who Die First ?", "humanNormalDead"},
    {ModeGame::PhysicsGame, 7, "Who Die First ?", "humanNormalDead", false, 30},
    {ModeGame::PhysicsGame, 8, "Who Die First ?", "humanNormalBottomCenter"},
    {ModeGame::PhysicsGame, 8, "Who Die First ?", "humanNormalBottomCenter", false, 30},
    {ModeGame::PhysicsGame, 9, "Who Die First ?", "normalBottomLeft"},
    {ModeGame::PhysicsGame, 9, "Who Die First ?", "normalBottomLeft", false, 30},
    {ModeGame::PhysicsGame, 10, "Who Die First ?", "normalBottomRight"},
    {ModeGame::PhysicsGame, 10, "Who Die First ?", "normalBottomRight", false, 30},
};

void PrintTo(const LevelRow& row, std::ostream* os) { *os << ModeGameName(row.mode) << " level " << row.level; }

class LevelsTest : public ::testing::TestWithParam<LevelRow> {};

TEST_P(LevelsTest, EveryChoicePlaysToItsResult) {
  const LevelRow& row = GetParam();
  if (!autoplay::LevelSceneExists(row.mode, row.level))
    GTEST_SKIP() << "no scene file for " << ModeGameName(row.mode) << " level " << row.level << " yet";
  AutoPlayData data("levels");
  autoplay::PlayRequest request;
  request.mode = row.mode;
  request.level = row.level;
  request.dataDir = data.dir();
  request.fps = row.fps;
  request.pick = row.onlyCorrectPickable ? row.correct : "";
  const std::vector<autoplay::PlayReport> reports =
      row.onlyCorrectPickable ? std::vector<autoplay::PlayReport>{autoplay::Play(request)} : autoplay::PlayAllChoices(request);
  ASSERT_FALSE(reports.empty());
  EXPECT_FALSE(reports.front().choices.empty());
  // What the player watches: staged as the allowlist says. Its entries are checked at 60 fps.
  ExpectStagingAllowed(row.mode, row.level, reports, row.fps == 60);
  for (const autoplay::PlayReport& r : reports) {
    SCOPED_TRACE(r.ToJson().dump());
    ASSERT_FALSE(r.failed()) << r.error;
    EXPECT_EQ(r.question, row.question);
    EXPECT_EQ(r.CorrectChoice(), row.correct);
    const bool win = r.pick == row.correct;
    EXPECT_EQ(r.result, win ? "win" : "lose");
    if (r.question == "Who Die First ?") {
      const autoplay::Death* first = r.FirstDeathAfterPlay();
      ASSERT_NE(first, nullptr) << "nobody died after Play";
      EXPECT_EQ(first->field, row.correct);
    }
    EXPECT_EQ(r.savedLevel, row.level + 1);
    if (r.nextTapped) {
      EXPECT_EQ(r.coinsAfter, r.coinsBefore + (win ? r.bet : -r.bet));
    }
  }
}

std::string RowName(const ::testing::TestParamInfo<LevelRow>& info) {
  return std::string(ModeGameName(info.param.mode)) + "_" + std::to_string(info.param.level) +
         (info.param.fps != 60 ? "_fps" + std::to_string(info.param.fps) : "");
}

INSTANTIATE_TEST_SUITE_P(Built, LevelsTest, ::testing::ValuesIn(kLevels), RowName);

}  // namespace
