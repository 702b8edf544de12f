// The free gift: availability from the stored time (a table on a fixed clock), the countdown on
// real time, focus loss and gain, the take and video buttons, and the close continuation.
#include "engine/io/Preferences.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/core/DataGame.h"
#include "game/services/NotificationConsoleMake.h"
#include "game/ui/CoinManager.h"
#include "game/ui/PanelFreeGift.h"
#include "tests/game/MenuSceneFixture.h"

using engine::Preferences;
using std::chrono::hours;
using std::chrono::seconds;

// Two clocks matter here. StepFor runs frames and makes a visible countdown tick, while
// AdvanceClock moves the wall clock that the stored take time is compared with. Stepping does not
// move the wall clock, so after regaining focus the countdown follows AdvanceClock alone.
// OnApplicationFocus(true) makes the panel work out its state again from the stored time, so tests
// call it after changing that time or the waiting hours.
class FreeGiftTest : public MenuSceneFixture {
 protected:
  void Load(int coins = 0) {
    Preferences::SetInt(DataGame::coinTotal, coins);
    Preferences::Save();
    LoadMenus();
    gift = PanelFreeGift::instance.get();
    ASSERT_NE(gift, nullptr);
    ShowAndWait(gift);
  }
  /// Stores a last take `ago` before now.
  void TakenAgo(seconds ago) {
    // The time is cut to whole seconds before it is stored, which keeps the expected countdown
    // texts exact. A negative `ago` stores a time in the future, as the "clock set back" row does.
    NotificationConsoleMake::SaveTime(DataGame::timeTakeFreeCoin,
                                      std::chrono::floor<seconds>(now_ - ago));
  }
  bool Ready() const { return gift->CheckShowNoti(); }
  bool BadgeOn() const { return gift->notificationOj->activeSelf(); }
  bool CountdownShown() const { return gift->textWaitingTakeFree->object()->activeSelf(); }
  std::string Countdown() const { return gift->textWaitingTakeFree->text; }

  PanelFreeGift* gift = nullptr;
};

TEST_F(FreeGiftTest, AvailabilityFollowsTheStoredTime) {
  Load();
  EXPECT_EQ(gift->textCoinTakeFree->text, "+ 100");
  EXPECT_EQ(gift->textCoinTakeAds->text, "+ 50");
  // Load stores no take time, so this is the state of a player without one.
  EXPECT_TRUE(Ready()) << "a new player's first gift is ready";
  EXPECT_TRUE(BadgeOn());
  EXPECT_FALSE(CountdownShown());

  struct Case {
    const char* what;
    std::string stored;  // "" : TakenAgo(ago)
    long long ago;       // seconds before now
    int hours;
    bool ready;
    const char* text;    // the countdown when waiting
  };
  // The wait ends at exactly 4 * 3600 = 14400 s; at 14399 s one second is left. A take stored 2 h
  // in the future would mean 6 h of waiting, but the countdown is held at the full 4 h. Hours do
  // not roll over into days, so 30 h reads "30:00:00s".
  const Case cases[] = {
      {"never taken", "0", 0, 4, true, ""},
      {"unreadable", "yesterday", 0, 4, true, ""},
      {"long ago", "", 5 * 3600, 4, true, ""},
      {"exactly the wait", "", 4 * 3600, 4, true, ""},
      {"one second short", "", 4 * 3600 - 1, 4, false, "00:00:01s"},
      {"an hour ago", "", 3600, 4, false, "03:00:00s"},
      {"just now", "", 0, 4, false, "04:00:00s"},
      {"clock set back", "", -2 * 3600, 4, false, "04:00:00s"},
      {"a wait of more than a day", "", 0, 30, false, "30:00:00s"},
  };
  for (const Case& c : cases) {
    // Set before the focus call, which reads it together with the stored time; in the other order
    // the row would be judged by the previous row's hours.
    gift->hourWaitingCanTakeFree = c.hours;
    if (c.stored.empty())
      TakenAgo(seconds(c.ago));
    else
      Preferences::SetString(DataGame::timeTakeFreeCoin, c.stored);
    gift->OnApplicationFocus(true);
    EXPECT_EQ(Ready(), c.ready) << c.what;
    EXPECT_EQ(BadgeOn(), c.ready) << c.what;
    EXPECT_EQ(CountdownShown(), !c.ready) << c.what;
    EXPECT_EQ(gift->buttonTakeFree->IsInteractable(), c.ready) << c.what;
    if (!c.ready) {
      EXPECT_EQ(Countdown(), c.text) << c.what;
    }
    // The remaining seconds stay between 0 and the full wait in ready rows too, so neither an old
    // take nor a future one pushes them out of range.
    EXPECT_GE(gift->totalSecondWaitingTakeCoin, 0) << c.what;
    EXPECT_LE(gift->totalSecondWaitingTakeCoin, c.hours * 3600) << c.what;
  }
}

TEST_F(FreeGiftTest, TakingPaysAndCountsDownOnRealTimeWhileTheGameIsStopped) {
  Load(0);
  // Stopped before the tap, so both the payment and the ticking have to work without game time.
  world().time().SetTimeScale(0);
  Tap(gift->buttonTakeFree->object());
  EXPECT_EQ(CoinManager::Instance()->coinCurrent, 100);
  EXPECT_EQ(engine::Preferences::GetInt(DataGame::coinTotal), 100) << "saved at once";
  EXPECT_NE(SavedInt(DataGame::coinTotal), -1);
  EXPECT_FALSE(Ready());
  EXPECT_FALSE(BadgeOn());
  EXPECT_EQ(Countdown(), "04:00:00s");
  StepFor(1.0);
  EXPECT_EQ(Countdown(), "03:59:59s");
  // The steps add up: 3 s in all since the take, 14400 - 3 = 14397 s, which is 03:59:57.
  StepFor(2.0);
  EXPECT_EQ(Countdown(), "03:59:57s");

  // A second tap on the disabled button pays nothing.
  Tap(gift->buttonTakeFree->object());
  EXPECT_EQ(CoinManager::Instance()->coinCurrent, 100);

  // The stored time survives a restart: a new game counts from it.
  AdvanceClock(hours(1));
  NewWorld();
  // Opening the file again makes the new world read what was written to disk, so the countdown
  // shows that the take time was saved. One hour of the wall clock leaves 4 - 1 = 3 h.
  Preferences::Open(prefsFile());
  LoadMenus();
  gift = PanelFreeGift::instance.get();
  Frames(2);
  EXPECT_FALSE(Ready());
  EXPECT_EQ(Countdown(), "03:00:00s");
}

TEST_F(FreeGiftTest, TheCountdownEndsReadyAndStopsOutOfFocus) {
  Load();
  gift->hourWaitingCanTakeFree = 4;
  TakenAgo(seconds(4 * 3600 - 3));
  gift->OnApplicationFocus(true);
  EXPECT_EQ(Countdown(), "00:00:03s");
  // The two extra frames allow for the countdown reaching 0 slightly after the third second.
  StepFor(3.0 + 2 * kFrame);
  EXPECT_TRUE(Ready()) << "the wait ends by itself at 0";
  EXPECT_TRUE(BadgeOn());
  EXPECT_FALSE(CountdownShown());

  TakenAgo(seconds(0));
  gift->OnApplicationFocus(true);
  EXPECT_EQ(Countdown(), "04:00:00s");
  gift->OnApplicationFocus(false);
  StepFor(3.0);
  EXPECT_EQ(Countdown(), "04:00:00s") << "no ticking out of focus";
  // 4 h less 1 h and 30 s gives 02:59:30. The 3 s stepped out of focus are not part of it.
  AdvanceClock(seconds(3600 + 30));
  gift->OnApplicationFocus(true);
  EXPECT_EQ(Countdown(), "02:59:30s") << "the time that really passed";
  // Together with the step before, 4 h and 30 s have passed since the take, more than the wait.
  AdvanceClock(hours(3));
  gift->OnApplicationFocus(true);
  EXPECT_TRUE(Ready()) << "focus regained after the wait";
}

TEST_F(FreeGiftTest, EveryWatchedVideoPaysWithoutTouchingTheWait) {
  int videos = 0;
  // The handler answers inside the call, so each tap is settled before the next one. The second
  // video answers false and pays nothing: 10 + 2 * 50 = 110 coins after three videos.
  MenuAds::SetHandlers({{}, {}, [&videos](std::function<void(bool)> answer) {
                          ++videos;
                          answer(videos != 2);  // the second one is closed early
                        }});
  Load(10);
  // A take 10 minutes ago keeps the free gift waiting, which shows that the video button works
  // during the wait.
  TakenAgo(seconds(600));
  gift->OnApplicationFocus(true);
  const std::string stored = Preferences::GetString(DataGame::timeTakeFreeCoin);
  for (int i = 0; i < 3; ++i) Tap(gift->buttonTakeAds->object());
  EXPECT_EQ(videos, 3);
  EXPECT_EQ(CoinManager::Instance()->coinCurrent, 10 + 2 * 50);
  EXPECT_EQ(Preferences::GetString(DataGame::timeTakeFreeCoin), stored);
  EXPECT_FALSE(Ready());
}

TEST_F(FreeGiftTest, CloseRunsTheContinuationFirstThenHides) {
  Load();
  std::vector<std::string> order;
  // The flag is read at the moment the continuation runs, so the recorded text tells whether the
  // panel was still open then. The size check below also catches a second call.
  gift->CallClose = [&] { order.push_back(gift->isOpenning ? "close while open" : "close after hide"); };
  Tap(gift->buttonClose->object());
  WaitClosed(gift);
  ASSERT_EQ(order.size(), 1u);
  EXPECT_EQ(order[0], "close while open");
}
