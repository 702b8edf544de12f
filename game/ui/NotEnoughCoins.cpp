/*
 * Turns a button press into an answer delivered later: Answer stores it in numberTypeClick and
 * starts the hide, and CallHided hands it to the opener's callback once the popup has closed.
 */
#include "game/ui/NotEnoughCoins.h"

#include "game/core/AudioManager.h"
#include "game/core/DataGame.h"

STORYBET_REGISTER_COMPONENT(NotEnoughCoins, "NotEnoughCoins")

void NotEnoughCoins::OnCreate() {
  PopupBase::OnCreate();
  Instance = engine::Ref<NotEnoughCoins>(this);
  if (buttonOpenShowFreeGift)
    buttonOpenShowFreeGift->onClick.AddListener(*this, [this] { Answer(NumberTypeClick::FreeGiff); });
  if (buttonClose) buttonClose->onClick.AddListener(*this, [this] { Answer(NumberTypeClick::Close); });
}

void NotEnoughCoins::OnDestroy() {
  // Another popup may have taken Instance over since; only the one still registered there clears
  // it.
  if (Instance.get() == this) Instance.reset();
}

void NotEnoughCoins::SetValuePopup(std::function<void(NumberTypeClick)> callbackAnswer) {
  callback = std::move(callbackAnswer);
}

void NotEnoughCoins::Answer(NumberTypeClick answer) {
  if (!AcceptsAnswer()) return;
  if (AudioManager* audio = AudioManager::Instance()) audio->PlayEffect(DataGame::buttonSound, 0.8f);
  // Must come before Hide, so that CallHided cannot report the previous answer.
  numberTypeClick = answer;
  Hide();
}

void NotEnoughCoins::ClickButtonClose() {
  if (!AcceptsAnswer()) return;
  if (AudioManager* audio = AudioManager::Instance()) audio->PlayEffect(DataGame::buttonSound, 0.8f);
  Hide();
}

void NotEnoughCoins::CallHided() {
  PopupBase::CallHided();
  if (callback) {
    auto answer = callback;  // the opener may replace it from inside
    answer(numberTypeClick);
  }
}
