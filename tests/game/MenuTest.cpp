// The main menu and the other-modes panel: the notice past a mode's last level, the menu music,
// the banner flag, the side-mode unlocks (exact price, one coin short, the free-gift answer, a
// restart, no double charge) and the locked look.
#include <cmath>

#include "engine/io/Preferences.h"
#include "engine/render/FrameSinks.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/core/AudioManager.h"
#include "game/core/AudioPlayer.h"
#include "game/core/DataGame.h"
#include "game/core/GlobalVariables.h"
#include "game/core/InformationProject.h"
#include "game/core/LevelManager.h"
#include "game/ui/ButtonsOtherMode.h"
#include "game/ui/CoinManager.h"
#include "game/ui/NotEnoughCoins.h"
#include "game/ui/PanelFreeGift.h"
#include "game/ui/PanelMainMenu.h"
#include "game/ui/PanelOtherMode.h"
#include "game/ui/PopupNotification.h"
#include "tests/game/MenuSceneFixture.h"
#include "tests/game/ScreenChecks.h"

using engine::Preferences;

// Drives the menu panels with taps on a world built by LoadMenus, then checks panel state, wallet,
// saved preferences and rendered pixels. Load writes the coin preference, builds the scene, caches
// the two panels and opens the main menu, so a test calls it before using menu or other.
// Preferences outlive a world while the cached panels belong to one, so a test that calls NewWorld
// has to call Load again.
class MenuTest : public MenuSceneFixture {
 protected:
  // The coins go into the preferences before LoadMenus, because the wallet takes its starting
  // balance from there. Called without an argument after a restart, this overwrites the saved
  // balance with 0 but leaves the unlock keys alone.
  void Load(int coins = 0) {
    Preferences::SetInt(DataGame::coinTotal, coins);
    Preferences::Save();
    LoadMenus();
    menu = world().FindFirstObjectOfType<PanelMainMenu>();
    other = world().FindFirstObjectOfType<PanelOtherMode>();
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(other, nullptr);
    ShowAndWait(menu);
  }
  /// The notice popup is up with the "more levels soon" text.
  bool NoticeShown() const {
    // Instance is read on each call, so the answer follows the world in use; no popup counts as
    // not shown. Title and text must both match, so a different notice does not pass.
    PopupNotification* n = PopupNotification::Instance.get();
    return n && n->isOpenning && n->textContent->text == PopupNotification::textMoreLevelSoon &&
           n->textTitle->text == PopupNotification::titleNotification;
  }
  // Looked up through other each time, so it stays right after Load has replaced the panels.
  ButtonsOtherMode* Life() const { return other->buttonLifeStory.get(); }

  PanelMainMenu* menu = nullptr;
  PanelOtherMode* other = nullptr;
};

TEST_F(MenuTest, ShowingTheMenuPlaysItsMusicAndFlagsTheBanner) {
  AudioManager* audio = AudioManager::Instance();
  // Level music is already playing when the menu loads, so the menu has to take over a busy
  // player. The pointer is kept to compare identity below.
  AudioPlayer* level = audio->PlayMusic(DataGame::musicActionSound, 0.5f);
  Load();
  AudioPlayer* music = audio->GetAudioPlayer(AudioManager::PlayingType::Music);
  EXPECT_EQ(music, level) << "one music player";
  ASSERT_TRUE(music->audioSource() && music->audioSource()->clip());
  EXPECT_EQ(music->audioSource()->clip()->name(), std::string("Sounds/") + DataGame::musicMainMenuSound);
  EXPECT_FLOAT_EQ(music->percentVolumeScale, 0.5f);
  // Compared as an optional, so a flag that was never set fails instead of reading as false.
  EXPECT_EQ(GlobalVariables::Get<bool>("AdsBanerShow"), std::optional<bool>(true));
  bool banner = false;
  // Load has already shown the menu once, before this handler existed, hence the second Show
  // below.
  MenuAds::SetHandlers({[&banner](bool visible) { banner = visible; }, {}, {}});
  menu->Show();
  EXPECT_TRUE(banner);
}

TEST_F(MenuTest, AModeOpensAtItsLastLevelAndOnePastItShowsTheNoticeAndLoadsNothing) {
  struct Case {
    ModeGame mode;
    const char* unlockKey;  // none for the main story
    int count;
  };
  const Case cases[] = {
      {ModeGame::MainGame, nullptr, 30},
      {ModeGame::LifeGame, DataGame::unlockLifeStory, 10},
      {ModeGame::LoveGame, DataGame::unlockLoveStory, 10},
      {ModeGame::PhysicsGame, DataGame::unlockPhysical, 10},
  };
  for (const Case& c : cases) {
    // The last playable level and the one after it: for the main story, 30 must load level 30 and
    // 31 must give the notice.
    for (int saved : {c.count, c.count + 1}) {
      const bool past = saved > c.count;
      SCOPED_TRACE(std::string(ModeGameName(c.mode)) + " saved at " + std::to_string(saved));
      NewWorld();
      // Drops what the previous round saved, so one mode's level or unlock cannot leak into the
      // next. The keys below must be written after this and before Load.
      Preferences::DeleteAll();
      Preferences::SetInt(LevelManager::LevelPreferenceKey(c.mode), saved);
      // Without its key a side mode's open button is not interactable and the tap further down
      // would do nothing.
      if (c.unlockKey) Preferences::SetInt(c.unlockKey, 1);
      Load();
      LevelManager* levels = LevelManager::instance.get();
      ASSERT_NE(levels, nullptr);
      // Guards the case table: if the shared level counts change, the test stops here instead of
      // failing in the routing checks.
      ASSERT_EQ(LevelManager::LevelTable(InformationProject::Shared(), c.mode)->countLevelCanPlay, c.count);
      if (c.mode == ModeGame::MainGame) {
        Tap(menu->buttonMainStory->object());
      } else {
        Tap(menu->buttonOtherStory->object());
        StepFor(0.3);
        ASSERT_TRUE(other->isOpenning);
        // The main story was handled above, so the last branch stands for PhysicsGame; a mode
        // added to the table needs its own branch here.
        ButtonsOtherMode* pair = c.mode == ModeGame::LifeGame   ? other->buttonLifeStory.get()
                                 : c.mode == ModeGame::LoveGame ? other->buttonLoveStory.get()
                                                                : other->buttonPhysical.get();
        Tap(pair->buttonOpenMode->object());
        WaitClosed(other);
      }
      EXPECT_EQ(NoticeShown(), past);
      if (past) {
        EXPECT_FALSE(levels->loadingTask()) << "nothing loads";
        EXPECT_TRUE(menu->isOpenning) << "the menu stays";
        EXPECT_TRUE(menu->AcceptsAnswer());
      } else {
        ASSERT_TRUE(levels->loadingTask());
        // The saved level equals the count in this branch, so c.count serves as both the level and
        // the number of levels.
        EXPECT_EQ(levels->loadingTask()->address(), LevelManager::LevelAddress(c.mode, c.count, c.count));
        EXPECT_EQ(levels->modeGame, c.mode);
        EXPECT_EQ(levels->levelCurrent, c.count);
        // isOpenning drops only when a popup has finished closing, so the start of closing is read
        // from AcceptsAnswer.
        EXPECT_FALSE(menu->AcceptsAnswer()) << "the menu closes";
      }
    }
  }
}

TEST_F(MenuTest, UnlockingTakesThePriceOnceAndSurvivesARestart) {
  // Exactly the price, the boundary case: a check that asked for more coins than the price would
  // refuse this unlock.
  Load(300);
  ASSERT_EQ(Life()->priceUnlock, 300);
  EXPECT_EQ(Life()->textPriceUnlock->text, "300 <sprite=0>");
  EXPECT_FALSE(Life()->buttonOpenMode->interactable) << "locked: the mode cannot be opened";
  EXPECT_TRUE(Life()->unlockOj->activeSelf());
  EXPECT_EQ(Life()->imageBG->sprite, Life()->spriteLock);
  ShowAndWait(other);

  Tap(Life()->buttonUnlockMode->object());
  EXPECT_EQ(CoinManager::Instance()->coinCurrent, 0) << "exactly the price leaves 0";
  EXPECT_EQ(CoinManager::Instance()->textCoin->text, "0");
  EXPECT_EQ(SavedInt(DataGame::unlockLifeStory), 1);
  EXPECT_EQ(SavedInt(DataGame::coinTotal), 0);
  EXPECT_TRUE(Life()->buttonOpenMode->IsInteractable());
  EXPECT_FALSE(Life()->unlockOj->activeSelf());
  EXPECT_EQ(Life()->imageBG->sprite, Life()->spriteUnLock);
  EXPECT_EQ(Life()->textTitle->color, other->colorTitleUnlockMode);
  // Only the mode that was paid for changes its look.
  EXPECT_EQ(other->buttonLoveStory->textTitle->color, other->colorTitleLockMode);

  // Enough for a second charge of 300, which would show as 700; with an empty wallet a repeated
  // charge could be refused for lack of coins and go unnoticed.
  CoinManager::Instance()->AddCoin(1000);
  Life()->ClickUnlock();  // a press that still reaches the hidden button
  EXPECT_EQ(CoinManager::Instance()->coinCurrent, 1000) << "never charged twice";

  NewWorld();
  // Opens the file again so that the unlock checked below comes from what was saved, not from
  // values held in memory.
  Preferences::Open(prefsFile());
  Load();
  EXPECT_TRUE(Life()->isUnlocked());
  EXPECT_TRUE(Life()->buttonOpenMode->interactable);
  EXPECT_FALSE(Life()->unlockOj->activeSelf());
  EXPECT_FALSE(other->buttonPhysical->isUnlocked());
}

TEST_F(MenuTest, OneCoinShortOpensNotEnoughCoinsWhoseFreeGiftAnswerOpensTheGift) {
  // One below the price of 500, so the refusal is tested at its edge.
  Load(499);
  ButtonsOtherMode* love = other->buttonLoveStory.get();
  ASSERT_EQ(love->priceUnlock, 500);
  ShowAndWait(other);
  Tap(love->buttonUnlockMode->object());
  EXPECT_EQ(CoinManager::Instance()->coinCurrent, 499);
  EXPECT_EQ(SavedInt(DataGame::unlockLoveStory), -1);
  NotEnoughCoins* popup = NotEnoughCoins::Instance.get();
  EXPECT_TRUE(popup->isOpenning);
  WaitClosed(other);
  // Gives the popup time to finish opening before its button is tapped.
  StepFor(0.3);

  Tap(popup->buttonOpenShowFreeGift->object());
  WaitClosed(popup);
  // The gift is opened after the popup has closed, so a little more time must pass before looking
  // for it.
  Frames(2);
  EXPECT_TRUE(PanelFreeGift::instance->isOpenning);

  // The close answer opens nothing.
  PanelFreeGift::instance->Hide();
  // The gift must be fully closed before the second round, or the final check would see this
  // earlier opening.
  WaitClosed(PanelFreeGift::instance.get());
  ShowAndWait(other);
  Tap(love->buttonUnlockMode->object());
  StepFor(0.3);
  Tap(popup->buttonClose->object());
  WaitClosed(popup);
  // The same wait as after the gift answer, so a gift opened by mistake would have appeared by
  // now.
  Frames(2);
  EXPECT_FALSE(PanelFreeGift::instance->isOpenning);
  EXPECT_FALSE(love->isUnlocked());
}

namespace {
/// The colour of a screen pixel (origin bottom-left) of a rendered frame.
engine::Color PixelAt(const engine::Bitmap& image, float x, float y) {
  // Bitmap rows count from the top, so y is flipped: in an image 1080 high, y 0 reads row 1079 and
  // y 1079 reads row 0. Fractions are cut off, and y must stay below the height or the row turns
  // negative.
  return image.ColorAt(int(x), image.height() - 1 - int(y));
}
// Allows a difference just under 0.02 per channel, about 5 steps of 255, and ignores alpha.
bool SameColour(engine::Color a, engine::Color b) {
  return std::fabs(a.r - b.r) < 0.02f && std::fabs(a.g - b.g) < 0.02f && std::fabs(a.b - b.b) < 0.02f;
}
}  // namespace

TEST_F(MenuTest, LockedModeCardsKeepTheirRoundedCornersAndTheirTitlesClearOfTheIconFrames) {
  Load();
  ShowAndWait(other);
  engine::OffscreenRenderer offscreen(1920, 1080);
  const engine::Bitmap& image = offscreen.Render(world());
  SaveShotIfAsked(image, "other-modes-panel");
  for (ButtonsOtherMode* mode : {other->buttonLifeStory.get(), other->buttonLoveStory.get(), other->buttonPhysical.get()}) {
    SCOPED_TRACE(mode->textTitle->text);
    ASSERT_TRUE(mode->unlockOj->activeInHierarchy()) << "locked";
    // A card at x 100 and 400 wide is sampled at x 103 and 497, 3 pixels below its top edge, and
    // compared with x 92 and 508 on the same row. A square corner would show the card's own colour
    // there.
    const engine::Rect card = ScreenRect(mode->object());
    // Inside the card's rect, outside its rounded outline, the panel shows as it does beside the card.
    for (float x : {card.x + 3, card.x + card.width - 3})
      EXPECT_TRUE(SameColour(PixelAt(image, x, card.y + card.height - 3),
                             PixelAt(image, x < card.x + card.width / 2 ? card.x - 8 : card.x + card.width + 8,
                                     card.y + card.height - 3)))
          << "top corner at x " << x;
    engine::Object* frame = mode->object()->Find("IconFrame");
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(Encloses(ScreenRect(frame), ScreenRect(mode->object()->Find("Icon"))));
    EXPECT_FALSE(Overlap(ScreenRect(frame), ScreenRect(mode->textTitle->object())));
    EXPECT_FALSE(Overlap(ScreenRect(mode->textTitle->object()), ScreenRect(mode->buttonUnlockMode->object())));
  }
}

TEST_F(MenuTest, TheFreeGiftsColumnsStandApartDownToTheirFoot) {
  Load();
  PanelFreeGift* gift = PanelFreeGift::instance.get();
  ShowAndWait(gift);
  engine::OffscreenRenderer offscreen(1920, 1080);
  const engine::Bitmap& image = offscreen.Render(world());
  SaveShotIfAsked(image, "free-gift-panel");
  const engine::Rect free = ScreenRect(gift->textCoinTakeFree->object()->parent());
  const engine::Rect ads = ScreenRect(gift->textCoinTakeAds->object()->parent());
  // Without a real gap the midpoint below would fall inside a column and the colour scan would
  // mean nothing.
  ASSERT_LT(free.x + free.width, ads.x);
  const float x = (free.x + free.width + ads.x) / 2;
  const engine::Color top = PixelAt(image, x, free.y + free.height - 2);
  // Walks down the middle of the gap in steps of 4: for a column at y 100 and 600 high, from 698
  // to 106. The first differing pixel ends the test, so the message names the highest place where
  // the columns touch.
  for (float y = free.y + free.height - 2; y > free.y + 2; y -= 4)
    ASSERT_TRUE(SameColour(PixelAt(image, x, y), top)) << "the gap between the columns changes at y " << y;
}
