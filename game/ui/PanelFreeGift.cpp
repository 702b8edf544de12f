/*
 * Compares the stored time of the last free take with the clock and puts the panel into one of two
 * states, ready or waiting. CheckTimeTakeFree makes that decision at the start and at each focus
 * gain, and SetEnableButtonTakeFreeCoin carries it out by stopping the old countdown, updating the
 * look and, when waiting, starting a new one. The countdown counts totalSecondWaitingTakeCoin down
 * and turns the panel ready by itself. Rewarded videos pay separately and do not touch the wait.
 */
#include "game/ui/PanelFreeGift.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

#include "engine/core/Object.h"
#include "engine/io/Preferences.h"
#include "engine/time/Clock.h"
#include "game/core/AudioManager.h"
#include "game/core/DataGame.h"
#include "game/services/FirebasePushEvent.h"
#include "game/services/NotificationConsoleMake.h"
#include "game/ui/CoinManager.h"
#include "game/ui/MenuAds.h"

STORYBET_REGISTER_COMPONENT(PanelFreeGift, "PanelFreeGift")

namespace {

void PlayButtonSound() {
  if (AudioManager* audio = AudioManager::Instance()) audio->PlayEffect(DataGame::buttonSound, 0.8f);
}

engine::Vec2 PositionOf(const engine::Text* text) {
  if (!text) return {};
  const engine::Vec3 p = text->object()->transform().position();
  return {p.x, p.y};
}

}  // namespace

void PanelFreeGift::OnCreate() {
  PopupBase::OnCreate();
  instance = engine::Ref<PanelFreeGift>(this);
}

void PanelFreeGift::OnDestroy() {
  // Clears the shared reference only if it still names this panel, so another one registered later
  // stays reachable.
  if (instance.get() == this) instance.reset();
}

int PanelFreeGift::FullWait() const {
  // Multiplied in 64 bits and then clamped to what an int holds: 4 hours give 14400, while 600000
  // hours would be 2160000000 and become INT_MAX. Negative hours give 0.
  return int(std::clamp<long long>(static_cast<long long>(hourWaitingCanTakeFree) * 3600, 0, INT_MAX));
}

int PanelFreeGift::SecondsLeft(double elapsedSeconds, int hours) {
  const double full = std::max(0.0, double(hours) * 3600);
  if (!(elapsedSeconds < full)) return 0;  // NaN too: never wait on a broken clock
  // Whole elapsed seconds are subtracted and a negative elapsed time counts as 0. With 4 hours,
  // 10.7 s elapsed leave 14390, -50 s leave 14400 and 14399.5 s leave 1, so a result of 0 always
  // means ready.
  const double left = full - std::floor(std::max(elapsedSeconds, 0.0));
  return int(std::min(left, full));
}

std::string PanelFreeGift::FormatWaiting(int seconds) {
  seconds = std::max(seconds, 0);
  char buffer[32];
  // Only minutes and seconds wrap at 60; the hours are left to grow. 14390 gives 03:59:50s.
  std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02ds", seconds / 3600, seconds / 60 % 60, seconds % 60);
  return buffer;
}

PanelFreeGift::DateTime PanelFreeGift::GetTimeGetCoin() {
  return NotificationConsoleMake::GetTimeByBinaryNumber(engine::Preferences::GetString(DataGame::timeTakeFreeCoin, "0"));
}

void PanelFreeGift::SetTimeTakeCoin() {
  NotificationConsoleMake::SaveTime(DataGame::timeTakeFreeCoin,
                                    std::chrono::floor<std::chrono::seconds>(engine::DateTimeSource::Now()));
}

void PanelFreeGift::OnStart() {
  if (textCoinTakeFree) textCoinTakeFree->SetText("+ " + std::to_string(coinTakeFree));
  if (textCoinTakeAds) textCoinTakeAds->SetText("+ " + std::to_string(coinTakeAds));
  const engine::Ref<PanelFreeGift> self(this);
  if (buttonTakeFree)
    buttonTakeFree->onClick.AddListener([self] {
      if (!self) return;
      PlayButtonSound();
      if (CoinManager* wallet = CoinManager::Instance())
        wallet->AddCoinEffect(self->coinTakeFree, PositionOf(self->textCoinTakeFree.get()));
      // The take is stored before the state changes, so a later availability check measures the
      // wait from this press.
      SetTimeTakeCoin();
      self->SetEnableButtonTakeFreeCoin(false);
    });
  if (buttonTakeAds)
    buttonTakeAds->onClick.AddListener([self] {
      if (!self) return;
      PlayButtonSound();
      MenuAds::ShowRewardedAd(engine::Ref<engine::Component>(self.get()), [self](bool watched) {
        if (self) self->CallAdsVideo(watched);
      });
    });
  if (buttonClose)
    buttonClose->onClick.AddListener([self] {
      if (!self) return;
      if (self->CallClose) {
        auto close = self->CallClose;  // it may replace itself
        close();
      }
      // The close callback may have destroyed the panel, so the reference is tested again before
      // it is used.
      if (!self) return;
      PlayButtonSound();
      self->Hide();
    });
  CheckTimeTakeFree();
}

void PanelFreeGift::CheckTimeTakeFree() {
  // In whole seconds: the earliest date is too far back for the clock's own resolution.
  const auto now = std::chrono::floor<std::chrono::seconds>(engine::DateTimeSource::Now());
  // With no take stored yet the date is the earliest one, the elapsed time is huge and the result
  // is 0: the first gift is ready at once.
  totalSecondWaitingTakeCoin = SecondsLeft(double((now - GetTimeGetCoin()).count()), hourWaitingCanTakeFree);
  if (totalSecondWaitingTakeCoin == 0) {
    // The full wait is loaded while the gift is still ready, because the button press starts the
    // countdown from this field without calculating it again.
    totalSecondWaitingTakeCoin = FullWait();
    SetEnableButtonTakeFreeCoin(true);
  } else {
    SetEnableButtonTakeFreeCoin(false);
  }
}

void PanelFreeGift::OnApplicationFocus(bool focused) {
  if (focused)
    CheckTimeTakeFree();
  else
    StopRoutine(countdown_);
}

void PanelFreeGift::SetEnableButtonTakeFreeCoin(bool isEnable) {
  // Stopped in both cases, so two countdowns never decrement the same field.
  StopRoutine(countdown_);
  ShowState(isEnable);
  if (!isEnable) countdown_ = StartRoutine(Countdown());
}

void PanelFreeGift::ShowState(bool ready) {
  if (textWaitingTakeFree) textWaitingTakeFree->object()->SetActive(!ready);
  if (buttonTakeFree) buttonTakeFree->interactable = ready;
  // Must follow the change of the button, since CheckShowNoti reads its interactable flag.
  if (notificationOj) notificationOj->SetActive(CheckShowNoti());
}

bool PanelFreeGift::CheckShowNoti() const { return buttonTakeFree && buttonTakeFree->interactable; }

engine::Routine PanelFreeGift::Countdown() {
  // After a countdown has run out the field is 0, so the next take made without a check in between
  // starts from the full wait here.
  if (totalSecondWaitingTakeCoin <= 0) totalSecondWaitingTakeCoin = FullWait();
  while (true) {
    if (textWaitingTakeFree) textWaitingTakeFree->SetText(FormatWaiting(totalSecondWaitingTakeCoin));
    co_await engine::WaitForSecondsRealtime(1);
    // Tested after the decrement, so the last text shown is 00:00:01s and the gift turns ready one
    // second later.
    if (--totalSecondWaitingTakeCoin <= 0) break;
  }
  // Ends here by itself: only the look changes, the routine is not stopped from inside.
  ShowState(true);
}

void PanelFreeGift::CallAdsVideo(bool isWatched) {
  if (!isWatched) return;
  if (CoinManager* wallet = CoinManager::Instance())
    wallet->AddCoinEffect(coinTakeAds, PositionOf(textCoinTakeAds.get()));
  if (FirebasePushEvent* events = FirebasePushEvent::intance.get()) events->LogEvent(DataGame::fbVIDEO_REWARD_FREE_COIN);
}
