/*
 * Keeps a running total of what the wallet has already received, so a win can be settled in parts
 * without paying any part twice. Show resets the state, the reward callback may raise the amount,
 * and Leave, focus loss and destruction all draw the unpaid rest through TakeOwed. clickNextOrHome
 * closes the panel to further choices, while isAddCoined ends the silent settling.
 */
#include "game/ui/VictoryPanel.h"

#include <algorithm>
#include <climits>
#include <string>

#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"
#include "game/core/AudioManager.h"
#include "game/core/DataGame.h"
#include "game/services/FirebasePushEvent.h"
#include "game/ui/CoinManager.h"
#include "game/ui/ResultPanelFlow.h"

STORYBET_REGISTER_COMPONENT(VictoryPanel, "VictoryPanel")

void VictoryPanel::OnCreate() {
  PopupBase::OnCreate();
  const engine::Ref<VictoryPanel> self(this);
  const std::pair<engine::Ref<engine::Button>*, void (VictoryPanel::*)()> handlers[] = {
      {&buttonNextLevel, &VictoryPanel::ClickNext},
      {&buttonHome, &VictoryPanel::ClickHome},
      {&buttonMultipleReward, &VictoryPanel::ClickMultipleReward}};
  // The listeners hold a Ref, not a bare pointer, so a click that comes after the panel is gone
  // does nothing.
  for (auto [button, handler] : handlers)
    if (*button)
      (*button)->onClick.AddListener([self, handler = handler] {
        if (self) (self.get()->*handler)();
      });
}

void VictoryPanel::OnDestroy() {
  if (!isAddCoined) ResultPanelFlow::SettleWithoutEffect(world(), TakeOwed());
}

void VictoryPanel::OnApplicationFocus(bool hasFocus) {
  // isAddCoined stays false here because a reward may still raise the amount; losing focus again
  // without one settles 0.
  if (!hasFocus && !isAddCoined) ResultPanelFlow::SettleWithoutEffect(world(), TakeOwed());
}

void VictoryPanel::SetCoinGeted(int countCoin) {
  coinGeted = countCoin;
  if (textCoinGeted) textCoinGeted->SetText(ResultPanelFlow::AmountText('+', countCoin));
}

void VictoryPanel::Show() {
  PopupBase::Show();
  if (levelManager) levelManager->ClearQuestionForResult();
  clickNextOrHome = false;
  clickRewardAds = false;
  isAddCoined = false;
  rewardMultiple_ = 1;
  paid_ = 0;
}

void VictoryPanel::CallShowed() {
  PopupBase::CallShowed();
  if (popupTouchMultipleWin) popupTouchMultipleWin->Show();
  if (canvasGroupMultipleReward) {
    canvasGroupMultipleReward->alpha = 1;
    canvasGroupMultipleReward->interactable = true;
  }
  if (adsMultipleReward) adsMultipleReward->SetActive(true);
}

void VictoryPanel::Hide() {
  PopupBase::Hide();
  if (popupInforOj) popupInforOj->Hide();
}

// Widened before multiplying: 2,000,000,000 times 3 is 6,000,000,000, which overflows an int.
long long VictoryPanel::AmountWon() const { return static_cast<long long>(coinGeted) * multiplierInForce(); }

// With a bet of 100, losing focus takes 100; a reward of 3 then makes the win 300, and Next takes
// the remaining 200.
long long VictoryPanel::TakeOwed() {
  const long long owed = AmountWon() - paid_;
  paid_ = AmountWon();
  return owed;
}

void VictoryPanel::ClickMultipleReward() {
  if (clickNextOrHome) return;
  if (AudioManager* audio = AudioManager::Instance()) audio->PlayEffect(DataGame::buttonSound, 0.8f);
  auto watched = [self = engine::Ref<VictoryPanel>(this)](bool isWatched) {
    if (self) self->CallRewardAds(isWatched);
  };
  ResultPanelFlow::ShowRewardedAd(*this, watched);
}

void VictoryPanel::CallRewardAds(bool isWatched) {
  // A reward arriving after Next or Home would show an amount that is no longer paid; the first
  // reward fixes the multiplier for good.
  if (!isWatched || clickNextOrHome || clickRewardAds) return;
  // Must be set before the text is written: until then multiplierInForce gives 1 and AmountWon the
  // bare bet.
  clickRewardAds = true;
  rewardMultiple_ = std::max(popupInforOj ? popupInforOj->numberMultipleReward : 0, 1);
  // From here a pick would announce a multiplier that is no longer paid.
  if (popupTouchMultipleWin) popupTouchMultipleWin->StopPicking();
  if (canvasGroupMultipleReward) {
    canvasGroupMultipleReward->alpha = 0.3f;
    canvasGroupMultipleReward->interactable = false;
  }
  if (adsMultipleReward) adsMultipleReward->SetActive(false);
  if (textCoinGeted) textCoinGeted->SetText(ResultPanelFlow::AmountText('+', AmountWon()));
  if (FirebasePushEvent* events = FirebasePushEvent::intance.get()) events->LogEvent(DataGame::fbVIDEO_REWARD_BONUS_LEVEL);
}

void VictoryPanel::ClickNext() { Leave(true); }
void VictoryPanel::ClickHome() { Leave(false); }

void VictoryPanel::Leave(bool next) {
  if (clickNextOrHome) return;
  clickNextOrHome = true;
  AudioManager* audio = AudioManager::Instance();
  if (audio) {
    audio->StopAll(false);
    audio->PlayEffect(DataGame::buttonSound, 0.8f);
  }
  // Start point of the coin flight; it stays (0, 0) when the panel has no amount text.
  engine::Vec2 from{};
  if (textCoinGeted) {
    const engine::Vec3 p = textCoinGeted->object()->transform().position();
    from = {p.x, p.y};
  }
  // Can be 0 when a focus loss has already paid everything; the effect is still started, because
  // `landed` carries the routing.
  const long long owed = TakeOwed();
  auto landed = ResultPanelFlow::AfterCoins(levelManager.get(), *this, panelMainMenu.get(), next);
  if (CoinManager* wallet = CoinManager::Instance())
    wallet->AddCoinEffect(int(std::min<long long>(owed, INT_MAX)), from, landed);
  else
    landed();
  // From here on, destroying the panel or losing focus settles nothing more.
  isAddCoined = true;
}
