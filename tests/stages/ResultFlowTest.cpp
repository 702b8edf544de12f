// The whole game scene after a finished level: the test stage's result opens the win or the lose
// panel with the bet, the panel's Next moves the coins, tears the level down and loads the next.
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
