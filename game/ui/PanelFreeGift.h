#pragma once
// The free gift: coinTakeFree coins once every hourWaitingCanTakeFree hours, with a live countdown
// to the next one and a badge while it is ready, and coinTakeAds coins for every rewarded video.
// The time of the last free take is kept in "timeTakeFreeCoin" (the persisted date-time form), so
// the wait runs across restarts; it is checked before the first frame and at every focus gain.
//
// The wait left is kept within 0 .. the full wait, so a clock set back never lengthens it; an
// elapsed time equal to the wait counts as ready. The countdown runs on real time (also while the
// game is stopped) and stops while the application is out of focus.
#include <chrono>
#include <functional>
#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/ui/PopupBase.h"

class PanelFreeGift : public PopupBase {
 public:
  using DateTime = std::chrono::sys_seconds;

  /// Run by the close button before the panel hides (the level controller sets it).
  std::function<void()> CallClose;
  /// The scene's panel, set at creation and empty once it is destroyed.
  static inline engine::Ref<PanelFreeGift> instance;

  /// Hours between two free gifts (scene setting).
  int hourWaitingCanTakeFree = 4;
  /// Seconds left until the next free gift.
  int totalSecondWaitingTakeCoin = 0;
  /// Coins of a free gift and of a watched video (scene settings).
  int coinTakeFree = 100;
  int coinTakeAds = 50;
  engine::Ref<engine::Button> buttonClose;
  engine::Ref<engine::Button> buttonTakeFree;
  engine::Ref<engine::Button> buttonTakeAds;
  /// The countdown, shown while the gift is waiting.
  engine::Ref<engine::Text> textWaitingTakeFree;
  /// The two amounts; the coin effects start at their positions.
  engine::Ref<engine::Text> textCoinTakeFree;
  engine::Ref<engine::Text> textCoinTakeAds;
  /// The badge, shown exactly while the take button is interactable.
  engine::Ref<engine::Object> notificationOj;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    PopupBase::DescribeFields(f);
    f.Add("hourWaitingCanTakeFree", &PanelFreeGift::hourWaitingCanTakeFree);
    f.Add("totalSecondWaitingTakeCoin", &PanelFreeGift::totalSecondWaitingTakeCoin);
    f.Add("coinTakeFree", &PanelFreeGift::coinTakeFree);
    f.Add("coinTakeAds", &PanelFreeGift::coinTakeAds);
    f.Add("buttonClose", &PanelFreeGift::buttonClose);
    f.Add("buttonTakeFree", &PanelFreeGift::buttonTakeFree);
    f.Add("buttonTakeAds", &PanelFreeGift::buttonTakeAds);
    f.Add("textWaitingTakeFree", &PanelFreeGift::textWaitingTakeFree);
    f.Add("textCoinTakeFree", &PanelFreeGift::textCoinTakeFree);
    f.Add("textCoinTakeAds", &PanelFreeGift::textCoinTakeAds);
    f.Add("notificationOj", &PanelFreeGift::notificationOj);
  }

  /// The base's; instance = this.
  void OnCreate() override;
  void OnDestroy() override;
  /// The amounts' texts, the button handlers and the availability check.
  void OnStart() override;
  /// Out of focus the countdown stops; back in focus the availability is checked again.
  void OnApplicationFocus(bool focused) override;

  /// The stored time of the last free take ("0", or unreadable text: the earliest date).
  static DateTime GetTimeGetCoin();
  /// Stores now as the time of the last free take and saves at once.
  static void SetTimeTakeCoin();
  /// Ready (true: take button interactable, badge on, no countdown) or waiting (false: the
  /// countdown restarted from totalSecondWaitingTakeCoin).
  void SetEnableButtonTakeFreeCoin(bool isEnable);
  /// Whether the take button is interactable.
  bool CheckShowNoti() const;
  /// The rewarded video's answer: a watched one pays coinTakeAds.
  void CallAdsVideo(bool isWatched);
  /// Ready or waiting from the stored time and the clock now.
  void CheckTimeTakeFree();

  /// The countdown text of `seconds` left: total hours, minutes and seconds, two digits at least
  /// each, then "s" (04:00:00s; a wait of a day or more shows 25:00:00s, not 01:00:00s).
  static std::string FormatWaiting(int seconds);
  /// The seconds to wait after `elapsedSeconds` of a wait of `hours`: 0 when the wait is over,
  /// never more than the full wait.
  static int SecondsLeft(double elapsedSeconds, int hours);

 private:
  engine::Routine Countdown();
  void ShowState(bool ready);
  int FullWait() const;

  engine::RoutineHandle countdown_;
};
