// The main menu's debug widgets: the coin widget, the level widget with its mode list, the read-out
// of the saved levels, and their absence outside debug runs.
#include "engine/io/Preferences.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "game/core/DataGame.h"
#include "game/ui/CoinManager.h"
#include "game/ui/PanelMainMenu.h"
#include "game/ui/SetCoin.h"
#include "game/ui/SetLevel.h"
#include "game/ui/TextsLevelModesCurrent.h"
#include "tests/game/MenuSceneFixture.h"

using engine::Preferences;

// Each scene test calls Load once and then works on the widgets through their static instances.
// Load leaves the main menu fully shown, so widgets can be tapped at once, and menu lets a test
// hide and show it again. The ReadDecimal test needs no scene and skips Load.
class DebugWidgetsTest : public MenuSceneFixture {
 protected:
  // Both preferences are written before LoadMenus so that the scene starts with them; a test that
  // needs another stored value has to set it before this call too. The ASSERT leaves only this
  // function, so a test continues even when the panel was not found.
  void Load(int isDebug, int coins = 0) {
    Preferences::SetInt(DataGame::isDebug, isDebug);
    Preferences::SetInt(DataGame::coinTotal, coins);
    LoadMenus();
    menu = world().FindFirstObjectOfType<PanelMainMenu>();
    ASSERT_NE(menu, nullptr);
    ShowAndWait(menu);
  }
  PanelMainMenu* menu = nullptr;
};

TEST_F(DebugWidgetsTest, ReadDecimalTakesWholeNumbersOnly) {
  struct Case {
    const char* text;
    int value;
  };
  // The whole text has to be one integer: "12abc" gives 0, not its leading 12. Outer spaces and a
  // sign are accepted. 99999999999 does not fit a 32-bit int and gives 0 instead of wrapping or
  // clamping.
  for (Case c : {Case{"12", 12}, Case{" -50 ", -50}, Case{"+7", 7}, Case{"abc", 0}, Case{"", 0}, Case{"12abc", 0},
                 Case{"1.5", 0}, Case{"99999999999", 0}})
    EXPECT_EQ(SetCoin::ReadDecimal(c.text), c.value) << c.text;
}

TEST_F(DebugWidgetsTest, TheCoinWidgetAddsAndTakesButNeverBelowZero) {
  Load(1, 30);
  SetCoin* coins = SetCoin::instance.get();
  ASSERT_NE(coins, nullptr);
  CoinManager* wallet = CoinManager::Instance();
  struct Step {
    const char* typed;
    int wallet;
  };
  // The steps share one wallet, so each total builds on the last: 30 + 100 = 130, 130 - 50 = 80,
  // 80 - 500 stops at 0. The last step gives 20, which shows that the uncovered 420 is not carried
  // as a debt.
  for (Step s : {Step{"100", 130}, Step{"-50", 80}, Step{"-500", 0}, Step{"20", 20}}) {
    coins->textCoin->SetText(s.typed);
    Tap(coins->buttonAddCoin->object());
    EXPECT_EQ(wallet->coinCurrent, s.wallet) << s.typed;
    EXPECT_EQ(wallet->textCoin->text, std::to_string(s.wallet)) << s.typed;
    EXPECT_EQ(SavedInt(DataGame::coinTotal), s.wallet) << s.typed;
  }
}

TEST_F(DebugWidgetsTest, TheLevelWidgetStoresTheTypedLevelOfThePickedMode) {
  Preferences::SetInt(DataGame::levelLoveStoryCurrent, 4);
  Load(1);
  SetLevel* level = SetLevel::instance.get();
  TextsLevelModesCurrent* readOut = TextsLevelModesCurrent::instance.get();
  ASSERT_NE(level, nullptr);
  ASSERT_NE(readOut, nullptr);
  const std::vector<std::string> modes{"MainGame", "LifeGame", "LoveGame", "PhysicsGame"};
  EXPECT_EQ(level->menuItems, modes);
  ASSERT_EQ(level->dropdown->options.size(), 4u);
  EXPECT_EQ(level->dropdown->options[3].text, "PhysicsGame");
  EXPECT_EQ(level->inputField->text(), "1");
  EXPECT_EQ(readOut->textLoveStory->text, "LoveStory Lv: 4");

  level->inputField->SetText("12");
  Tap(level->buttonSetLevel->object());
  EXPECT_EQ(SavedInt(DataGame::levelMainStoryCurrent), 12);
  EXPECT_EQ(readOut->textMainStory->text, "MainStory Lv: 12");

  // Index 2 is LoveGame in the list checked above. Picking a mode also refills the field with that
  // mode's stored level, so the typed 12 gives way to the 4 set before Load.
  level->dropdown->SetValue(2);
  EXPECT_EQ(level->modeGame, ModeGame::LoveGame);
  EXPECT_EQ(level->inputField->text(), "4");
  level->inputField->SetText("abc");  // the integer field refuses letters: nothing is left
  Tap(level->buttonSetLevel->object());
  EXPECT_EQ(SavedInt(DataGame::levelLoveStoryCurrent), 0) << "no number stores 0";
  EXPECT_EQ(readOut->textLoveStory->text, "LoveStory Lv: 0");

  // An unknown mode name changes nothing: the mode stays LoveGame and the field keeps the level 0
  // just stored.
  level->SetValueLevelWithMode("NoSuchMode");
  EXPECT_EQ(level->modeGame, ModeGame::LoveGame);
  EXPECT_EQ(level->inputField->text(), "0");
}

TEST_F(DebugWidgetsTest, OutsideDebugRunsTheWidgetsAreHiddenEachTimeTheMenuShows) {
  Load(0);
  // The coin widget is switched on by hand before the menu is hidden and shown again, so the
  // second pass succeeds only if showing the menu hides it anew, not just once at load.
  for (int i = 0; i < 2; ++i) {
    ASSERT_NE(SetCoin::instance.get(), nullptr);
    EXPECT_FALSE(SetCoin::instance->object()->activeSelf());
    EXPECT_FALSE(SetLevel::instance->object()->activeSelf());
    EXPECT_FALSE(TextsLevelModesCurrent::instance->object()->activeSelf());
    SetCoin::instance->object()->SetActive(true);
    menu->Hide();
    WaitClosed(menu);
    ShowAndWait(menu);
  }
}
