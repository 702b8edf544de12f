/*
 * Sells a side mode for coins and switches its button pair between the locked and unlocked look. A
 * press on unlock either pays, changes the look and notifies the owner, or closes the panel and
 * offers the popup, whose answer comes back here. The unlocked_ flag set with the look is what
 * stops a second purchase.
 */
#include "game/ui/ButtonsOtherMode.h"

#include "engine/core/Object.h"
#include "game/core/AudioManager.h"
#include "game/core/DataGame.h"
#include "game/ui/CoinManager.h"
#include "game/ui/PanelFreeGift.h"
#include "game/ui/PanelOtherMode.h"

STORYBET_REGISTER_COMPONENT(ButtonsOtherMode, "ButtonsOtherMode")

void ButtonsOtherMode::OnStart() {
  const engine::Ref<ButtonsOtherMode> self(this);
  if (buttonUnlockMode)
    buttonUnlockMode->onClick.AddListener([self] {
      if (self) self->ClickUnlock();
    });
  if (textPriceUnlock) textPriceUnlock->SetText(std::to_string(priceUnlock) + " <sprite=0>");
}

void ButtonsOtherMode::SetActiveUnlockOj(bool isEnable) {
  unlocked_ = isEnable;
  if (imageBG) imageBG->SetSprite(isEnable ? spriteUnLock : spriteLock);
  if (unlockOj) unlockOj->SetActive(!isEnable);
  if (buttonOpenMode) buttonOpenMode->interactable = isEnable;
  if (textTitle && panelOtherMode)
    textTitle->color = isEnable ? panelOtherMode->colorTitleUnlockMode : panelOtherMode->colorTitleLockMode;
}

void ButtonsOtherMode::ClickUnlock() {
  if (unlocked_) return;
  if (AudioManager* audio = AudioManager::Instance()) audio->PlayEffect(DataGame::buttonSound, 0.8f);
  CoinManager* wallet = CoinManager::Instance();
  if (!wallet) return;
  // Exactly the price is enough: 300 coins for a price of 300 unlocks the mode and leaves 0.
  if (wallet->coinCurrent < priceUnlock) {
    if (panelOtherMode) panelOtherMode->Hide();
    if (NotEnoughCoins* popup = NotEnoughCoins::Instance.get()) {
      popup->Show();
      const engine::Ref<ButtonsOtherMode> self(this);
      // Replaces whatever callback the popup held, so the answer goes to the button pressed last,
      // provided it still exists.
      popup->callback = [self](NotEnoughCoins::NumberTypeClick answer) {
        if (self) self->CallShowNotEnoughCoin(answer);
      };
    }
    return;
  }
  wallet->AddCoin(-priceUnlock);
  // AddCoin saves the new amount but leaves the counter text alone, so it is refreshed here.
  wallet->UpdateTextCoin();
  // Set before the callback, which therefore already sees the mode as unlocked.
  SetActiveUnlockOj(true);
  if (callbackUnlockMode) callbackUnlockMode();
}

void ButtonsOtherMode::CallShowNotEnoughCoin(NotEnoughCoins::NumberTypeClick answer) {
  if (answer != NotEnoughCoins::NumberTypeClick::FreeGiff) return;
  if (PanelFreeGift* gift = PanelFreeGift::instance.get()) gift->Show();
}
