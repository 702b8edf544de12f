// The whole game scene after a finished level: the test stage's result opens the win or the lose
// panel with the bet, the panel's Next moves the coins and asks for the next level's scene.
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
    if (c.pickTheVictim) EXPECT_EQ(victory->textCoinGeted->text, "+50 <sprite=0>");
    else EXPECT_EQ(lose->textCoinDeport->text, "-50 <sprite=0>");
    StepFor(0.6);

    Tap((c.pickTheVictim ? victory->buttonNextLevel : lose->buttonNextLevel)->object());
    ASSERT_GE(StepUntil([&] { return !victory->isOpenning && !lose->isOpenning; }, 5), 0);
    EXPECT_EQ(CoinManager::Instance()->coinCurrent, c.wallet);
    EXPECT_FALSE(stage()) << "the level was torn down";
    EXPECT_TRUE(Logged("Map đang được cập nhật, Assets/Prefabs/Levels/MainStory/Chap1/Chap1-Stage3.prefab"))
        << "Next asked for level 3";
  }
}
