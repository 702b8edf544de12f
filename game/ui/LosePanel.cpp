/*
 * Takes the lost coins and leaves for the next level or home. SetCoinDeport sets the amount, and
 * the loss is settled by whichever comes first: a press through Leave, with the effect, or the
 * window losing focus or the panel being destroyed, without it. These paths share TakeOwed, so one
 * loss is not charged twice; Show starts a new count.
 */
#include "game/ui/LosePanel.h"

#include <string>

#include "engine/tween/Tweens.h"
#include "game/core/AudioManager.h"
#include "game/core/DataGame.h"
#include "game/ui/CoinManager.h"
#include "game/ui/ResultPanelFlow.h"

STORYBET_REGISTER_COMPONENT(LosePanel, "LosePanel")

void LosePanel::OnCreate() {
  PopupBase::OnCreate();
  const engine::Ref<LosePanel> self(this);
  if (buttonNextLevel)
    buttonNextLevel->onClick.AddListener([self] {
      if (self) self->ClickNext();
    });
  if (buttonHome)
    buttonHome->onClick.AddListener([self] {
      if (self) self->ClickHome();
    });
}

void LosePanel::OnDestroy() {
  if (!isDeported) ResultPanelFlow::SettleWithoutEffect(world(), -static_cast<long long>(TakeOwed()));
}

void LosePanel::OnApplicationFocus(bool hasFocus) {
  if (!hasFocus && !isDeported) ResultPanelFlow::SettleWithoutEffect(world(), -static_cast<long long>(TakeOwed()));
}

void LosePanel::SetCoinDeport(int countCoin) {
  coinDeport = countCoin;
  if (textCoinDeport) textCoinDeport->SetText(ResultPanelFlow::AmountText('-', countCoin));
}

void LosePanel::Show() {
  PopupBase::Show();
  if (levelManager) levelManager->ClearQuestionForResult();
  isDeported = false;
  clickNextOrHome = false;
  taken_ = 0;
}

// Marks the whole amount as taken and returns what was still open: with coinDeport at 100 the
// first call gives 100 and the next 0.
int LosePanel::TakeOwed() {
  const int owed = coinDeport - taken_;
  taken_ = coinDeport;
  return owed;
}

void LosePanel::ClickNext() { Leave(true); }
void LosePanel::ClickHome() { Leave(false); }

void LosePanel::Leave(bool next) {
  if (clickNextOrHome) return;
  clickNextOrHome = true;
  if (AudioManager* audio = AudioManager::Instance()) {
    // Comes before the button sound, which would otherwise be stopped too.
    audio->StopAll(false);
    audio->PlayEffect(DataGame::buttonSound, 0.8f);
  }
  auto taken = ResultPanelFlow::AfterCoins(levelManager.get(), *this, panelMainMenu.get(), next);
  const int owed = TakeOwed();
  CoinManager* wallet = CoinManager::Instance();
  if (wallet && owed > 0) {
    wallet->DeportCoinEffect(owed, taken);
  } else {
    // Already taken when the window lost focus: the same wait, without a second loss.
    engine::Sequence s = engine::Tweens::Sequence(*this);
    // Matches the 0.5 s and 1 s that DeportCoinEffect waits before its callback.
    s.AppendInterval(1.5f);
    s.AppendCallback(taken);
  }
  isDeported = true;
}
