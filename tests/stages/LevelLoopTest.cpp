// The level loop played through the real game scene and the test stage, with scripted taps.
#include "stages/LevelLoopFixture.h"

#include "game/core/HandGuide.h"
#include "game/core/NextAndPrev.h"
#include "game/core/WatchStoryScript.h"

using engine::Preferences;

TEST_F(LevelLoopFixture, APickABetAndPlayRunTheStoryToAWinThatAdvancesTheSavedLevel) {
  StartLevel();
  ASSERT_NE(stage(), nullptr);
  EXPECT_EQ(levels()->textLevel->text, "Level 2");
  EXPECT_EQ(levels()->textQuest->text, "Who Die First ?");
  EXPECT_EQ(Count(Events(), "PLAY_MainGame_LEVEL_2"), 1);
  RunToQuestion();
  ASSERT_EQ(stage()->buttonSelects.size(), 2u);
  EXPECT_EQ(levels()->betSelected.get(), levels()->betButtons[0].get()) << "the smallest bet preselected";
  EXPECT_TRUE(HandGuide::instance->IsGuiding());

  TapChoice(stage()->villager->buttonSelect.get());
  EXPECT_TRUE(stage()->villager->buttonSelect->isSelected);
  EXPECT_FALSE(HandGuide::instance->IsGuiding()) << "the first choice stops the hand";
  TapBet(1);
  TapPlay();
  EXPECT_FALSE(stage()->isQuesting);
  EXPECT_EQ(Count(Events(), "LEVEL_MainGame_2_BET_50"), 1);
  EXPECT_FALSE(levels()->betButtons[0]->object()->activeSelf());
  EXPECT_TRUE(levels()->betButtons[1]->object()->activeSelf());
  EXPECT_FALSE(levels()->betButtons[2]->object()->activeSelf());
  EXPECT_TRUE(levels()->textYouBetOj->activeSelf());

  ASSERT_GE(StepUntil([this] { return stage()->isEnding; }), 0);
  EXPECT_EQ(Count(Events(), "WIN_MainGame_LEVEL_2"), 1);
  EXPECT_EQ(Preferences::GetInt(DataGame::levelMainStoryCurrent), 3);
  EXPECT_EQ(levels()->levelCurrent, 3);
  EXPECT_FALSE(stage()->villager->object()->activeSelf()) << "the victim has vanished, its pick still counted";
}
