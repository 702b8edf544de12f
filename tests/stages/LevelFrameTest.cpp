// The frame around a level, through the real game scene and the test stage with scripted taps:
// the story banner leaves with the level, the pause panel covers the level's interface (the HUD's
// replay and speed excepted), bets the wallet cannot cover are refused, and the "You bet" label and
// the result panels keep clear of each other.
#include <algorithm>

#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "game/core/ControllManager.h"
#include "game/core/NextAndPrev.h"
#include "game/core/WatchStoryScript.h"
#include "game/ui/CoinManager.h"
#include "game/ui/LosePanel.h"
#include "game/ui/NotEnoughCoins.h"
#include "game/ui/PanelPause.h"
#include "game/ui/VictoryPanel.h"
#include "stages/LevelLoopFixture.h"

using engine::Preferences;

namespace {

class LevelFrameTest : public LevelLoopFixture {
 protected:
  PanelPause* pause() { return world().FindFirstObjectOfType<PanelPause>(); }
  engine::CanvasGroup* group(engine::Object* o) { return o->GetComponent<engine::CanvasGroup>(); }
  /// The on-screen alpha of the story banner.
  float bannerAlpha() { return group(levels()->watchStory->object())->alpha; }

  /// Where the elements under `root` fall in the game canvas's drawing order: [first, last].
  std::pair<int, int> DrawnAt(engine::Object* root) {
    std::vector<engine::Canvas::Element> elements;
    world().FindObjectByName("Canvas")->GetComponent<engine::Canvas>()->CollectElements(elements);
    int first = -1, last = -1;
    for (int i = 0; i < int(elements.size()); ++i) {
      engine::Object* o = elements[i].graphic->object();
      if (o != root && !o->IsChildOf(root)) continue;
      if (first < 0) first = i;
      last = i;
    }
    return {first, last};
  }

  /// Plays the level to its result with the villager (the right pick) or the swordsman.
  void PlayToResult(bool win, int bet) {
    RunToQuestion();
    TapChoice((win ? stage()->villager : stage()->swordsman)->buttonSelect.get());
    TapBet(bet);
    TapPlay();
    ASSERT_GE(StepUntil([this] { return levels()->victoryPanel->isOpenning || levels()->losePanel->isOpenning; }, 30), 0);
    StepFor(0.6);
  }
};

TEST_F(LevelFrameTest, TearingALevelDownTakesTheStoryBannerWithIt) {
  enum class Route { PausedHome, NotEnoughCoins };
  for (Route route : {Route::PausedHome, Route::NotEnoughCoins}) {
    SCOPED_TRACE(int(route));
    Preferences::SetInt(DataGame::coinTotal, route == Route::NotEnoughCoins ? 10 : 200);
    Preferences::Save();
    StartLevel();
    StepFor(0.5);
    ASSERT_FLOAT_EQ(bannerAlpha(), 1) << "the story runs under its banner";
    PanelMainMenu* menu = world().FindFirstObjectOfType<PanelMainMenu>();
    switch (route) {
      case Route::PausedHome:
        Tap("LevelUI/HUD/ButtonPause");
        StepFor(0.4);
        Tap(pause()->buttonHome->object());
        break;
      case Route::NotEnoughCoins:
        ASSERT_TRUE(NotEnoughCoins::Instance->isOpenning);
        StepFor(0.4);
        Tap(NotEnoughCoins::Instance->buttonClose->object());
        break;
    }
    ASSERT_GE(StepUntil([&] { return menu->isOpenning && !stage(); }), 0);
    StepFor(0.5);
    EXPECT_FLOAT_EQ(bannerAlpha(), 0);
    if (route == Route::PausedHome) Shot("menu-after-home-from-paused-story");
    StepFor(1);
    EXPECT_FLOAT_EQ(bannerAlpha(), 0) << "hidden once, not flashed again";
  }
}

TEST_F(LevelFrameTest, ThePausePanelCoversTheLevelInterfaceWhileTheHudKeepsReplayAndSpeed) {
  StartLevel();
  RunToQuestion();
  Tap("LevelUI/HUD/ButtonPause");
  StepFor(0.4);
  ASSERT_TRUE(pause()->isOpenning);
  Shot("pause-at-question");
  engine::Object* levelUi = world().FindObjectByName("Canvas")->Find("LevelUI");
  const int pauseFirst = DrawnAt(pause()->object()).first;
  for (const char* part : {"StoryBanner", "QuestPanel", "BetsPanel", "ButtonPlay"})
    EXPECT_LT(DrawnAt(levelUi->Find(part)).second, pauseFirst) << part << " draws under the pause panel";
  EXPECT_GT(DrawnAt(levelUi->Find("HUD")).first, DrawnAt(pause()->object()).second) << "the HUD stays on top";

  // Nothing of the question reacts under the panel.
  ButtonSelect* villager = stage()->villager->buttonSelect.get();
  TapChoice(villager);
  TapBet(2);
  EXPECT_FALSE(villager->isSelected);
  EXPECT_EQ(levels()->betSelected.get(), levels()->betButtons[0].get());
  // The speed chosen while paused applies at resume.
  Tap("LevelUI/HUD/PlaySpeed/ButtonNextX");
  EXPECT_EQ(levels()->controllManager->nextAndPrev->textX->text, "x2");
  EXPECT_EQ(world().time().timeScale(), 0.0f);
  Tap(pause()->buttonResume->object());
  EXPECT_EQ(world().time().timeScale(), 2.0f);
  StepFor(0.4);
  TapBet(2);
  EXPECT_EQ(levels()->betSelected.get(), levels()->betButtons[2].get()) << "the bets answer again";
}

TEST_F(LevelFrameTest, BetsTheWalletCannotCoverAreOfferedDisabled) {
  struct Case {
    int wallet;
    bool offered[3];  // 20, 50, 100
  };
  for (const Case& c : {Case{40, {true, false, false}}, Case{50, {true, true, false}}, Case{100, {true, true, true}}}) {
    SCOPED_TRACE(c.wallet);
    Preferences::SetInt(DataGame::coinTotal, c.wallet);
    Preferences::Save();
    StartLevel();
    RunToQuestion();
    if (c.wallet == 40) Shot("bets-with-40-coins");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(levels()->betButtons[i]->button()->interactable, c.offered[i]) << i;
    EXPECT_EQ(levels()->betSelected.get(), levels()->betButtons[0].get());
    TapBet(2);
    EXPECT_EQ(levels()->betSelected.get(), levels()->betButtons[c.offered[2] ? 2 : 0].get());
    levels()->OnClickBet(levels()->betButtons[2].get());  // not by a tap either
    EXPECT_EQ(levels()->betSelected.get(), levels()->betButtons[c.offered[2] ? 2 : 0].get());
  }
  // With 40 coins a loss shows and takes the 20 at stake.
  Preferences::SetInt(DataGame::coinTotal, 40);
  Preferences::Save();
  StartLevel();
  PlayToResult(false, 2);
  EXPECT_EQ(levels()->losePanel->textCoinDeport->text, "-20 <sprite=0>");
  Tap(levels()->losePanel->buttonNextLevel->object());
  ASSERT_GE(StepUntil([this] { return !levels()->losePanel->isOpenning; }, 5), 0);
  EXPECT_EQ(CoinManager::Instance()->coinCurrent, 20);
}

TEST_F(LevelFrameTest, YouBetSitsBesideItsBetOnAPlateAndTheResultPanelsCoverTheLevelInterface) {
  for (int bet : {0, 2}) {
    SCOPED_TRACE(bet);
    StartLevel();
    RunToQuestion();
    TapChoice(stage()->villager->buttonSelect.get());
    TapBet(bet);
    TapPlay();
    StepFor(0.2);
    Shot("you-bet-beside-bet-" + std::to_string(bet));
    engine::Object* label = levels()->textYouBetOj.get();
    ASSERT_TRUE(label->activeInHierarchy());
    const engine::Rect l = ScreenRect(label);
    const engine::Rect b = ScreenRect(levels()->betButtons[bet]->object());
    EXPECT_FALSE(Overlap(l, b));
    EXPECT_LT(b.x - (l.x + l.width), 40) << "the label ends just before its bet";
    EXPECT_GT(b.x - (l.x + l.width), 0);
    EXPECT_NEAR(l.y + l.height / 2, b.y + b.height / 2, 1) << "on the bet's line";
    // The white text stands on a dark plate that holds it whole, whatever the floor behind.
    engine::OffscreenRenderer offscreen(1920, 1080);
    const engine::Bitmap& image = offscreen.Render(world());
    for (float x : {l.x + 10, l.x + l.width - 10}) {
      const engine::Color c = image.ColorAt(int(x), image.height() - 1 - int(l.y + l.height / 2));
      EXPECT_LT(0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b, 0.4f) << "plate at x " << x;
    }
    EXPECT_TRUE(Encloses(l, ScreenRect(label->Find("Text"))));
  }
  ASSERT_GE(StepUntil([this] { return levels()->victoryPanel->isOpenning; }, 30), 0);
  StepFor(0.6);
  Shot("win-panel-over-you-bet");
  // Under an open result panel the level's question and bets are gone, not cut by its edges.
  EXPECT_FLOAT_EQ(group(levels()->betsUIAnim->object())->alpha, 0);
  EXPECT_FLOAT_EQ(group(levels()->questUIAnim->object())->alpha, 0);
  EXPECT_FALSE(levels()->StageBase()->buttonSelects.empty());
  for (auto& choice : levels()->StageBase()->buttonSelects) {
    ASSERT_TRUE(choice);
    EXPECT_FALSE(choice->arrow->activeInHierarchy()) << "no choice arrow over the panel";
  }
}

}  // namespace
