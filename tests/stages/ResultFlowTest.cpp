// The whole game scene after a finished level: the test stage's result saves the next level, opens
// the win or the lose panel with the bet and its jingle, the panel's Next moves the coins, tears the
// level down and loads the next.
#include <fstream>

#include "game/core/DataGame.h"
#include "game/ui/CoinManager.h"
#include "game/ui/LosePanel.h"
#include "game/ui/VictoryPanel.h"
#include "stages/LevelLoopFixture.h"

using engine::Preferences;

TEST_F(LevelLoopFixture, AFinishedLevelOpensItsResultPanelAndNextGoesOn) {
  struct Case {
    bool pickTheVictim;  // the correct pick
    int wallet;          // after Next, from 200 with a bet of 50
  };
  for (const Case c : {Case{true, 250}, Case{false, 150}}) {
    Preferences::SetInt(DataGame::levelMainStoryCurrent, kTestLevel);
    Preferences::SetInt(DataGame::coinTotal, 200);
    StartLevel();
    RunToQuestion();
    TapChoice((c.pickTheVictim ? stage()->villager : stage()->swordsman)->buttonSelect.get());
    TapBet(1);
    TapPlay();
    VictoryPanel* victory = levels()->victoryPanel.get();
    LosePanel* lose = levels()->losePanel.get();
    ASSERT_TRUE(victory && lose);
    ASSERT_GE(StepUntil([&] { return victory->isOpenning || lose->isOpenning; }, 30), 0);
    EXPECT_EQ(victory->isOpenning, c.pickTheVictim);
    const std::string shown = c.pickTheVictim ? victory->textCoinGeted->text : lose->textCoinDeport->text;
    EXPECT_EQ(shown, c.pickTheVictim ? "+50 <sprite=0>" : "-50 <sprite=0>");
    EXPECT_EQ(EffectsPlaying(DataGame::winSound), c.pickTheVictim ? 1 : 0);
    EXPECT_EQ(EffectsPlaying(DataGame::loseSound), c.pickTheVictim ? 0 : 1);
    // The result check saves the next level itself, win or lose, before any coin moves.
    std::ifstream saved(dir_ / "prefs.json");
    const nlohmann::json prefs = nlohmann::json::parse(saved, nullptr, false);
    ASSERT_TRUE(prefs.is_object() && prefs["ints"].is_object());
    EXPECT_EQ(prefs["ints"].value(DataGame::levelMainStoryCurrent, 0), kTestLevel + 1);
    StepFor(0.6);
    const engine::Ref<ChapStageBase> played(stage());
    Tap((c.pickTheVictim ? victory->buttonNextLevel : lose->buttonNextLevel)->object());
    ASSERT_GE(StepUntil([&] { return !victory->isOpenning && !lose->isOpenning; }, 5), 0);
    EXPECT_EQ(CoinManager::Instance()->coinCurrent, c.wallet);
    EXPECT_FALSE(played) << "the level was torn down";
    ASSERT_TRUE(levels()->loadingTask());
    EXPECT_EQ(levels()->loadingTask()->address(), "Assets/Prefabs/Levels/MainStory/Chap1/Chap1-Stage3.prefab");
    EXPECT_EQ(levels()->levelCurrent, 3);
  }
}
