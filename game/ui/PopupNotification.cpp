/*
 * Carries an answer from a button to the caller's callback. A caller sets type, texts and callback
 * through SetValuePopup and then shows the popup; a press stores its answer in isClickOk and
 * starts Hide, and CallHided hands that value over after the animation.
 */
#include "game/ui/PopupNotification.h"

#include "game/core/AudioManager.h"
#include "game/core/DataGame.h"

STORYBET_REGISTER_COMPONENT(PopupNotification, "PopupNotification")

void PopupNotification::OnCreate() {
  PopupBase::OnCreate();
  Instance = engine::Ref<PopupNotification>(this);
  const std::pair<engine::Ref<engine::Button>*, bool> answers[] = {
      {&buttonOk, true}, {&buttonYes, true}, {&buttonNo, false}, {&buttonClose, false}};
  for (auto [button, ok] : answers)
    if (*button)
      (*button)->onClick.AddListener(*this, [this, ok = ok] { Answer(ok); });
}

void PopupNotification::OnDestroy() {
  // If a popup created later has taken over Instance, destroying this one leaves that reference
  // alone.
  if (Instance.get() == this) Instance.reset();
}

void PopupNotification::Answer(bool ok) {
  // Drops a second press during the hide animation, which would otherwise change the stored answer
  // and schedule another CallHided.
  if (!AcceptsAnswer()) return;
  isClickOk = ok;
  if (AudioManager* audio = AudioManager::Instance()) audio->PlayEffect(DataGame::buttonSound, 0.8f);
  Hide();
}

void PopupNotification::SetValuePopup(NotificationType type, const std::string& title, const std::string& content) {
  SetTypePopup(type);
  if (textTitle) textTitle->SetText(title);
  if (textContent) textContent->SetText(content);
  callback = nullptr;
}

void PopupNotification::SetValuePopup(NotificationType type, const std::string& title, const std::string& content,
                                      float /*heightPopup*/, std::function<void(bool)> callbackAnswer) {
  SetValuePopup(type, title, content);
  // Stored last, because the call above clears callback.
  callback = std::move(callbackAnswer);
}

void PopupNotification::SetTypePopup(NotificationType type) {
  bool showNotification;
  switch (type) {
    case NotificationType::Notification: showNotification = true; break;
    case NotificationType::CloseQuestion: showNotification = false; break;
    // Leaves before showNotification is read, as it has no value here.
    default: return;
  }
  if (notificationButtons) notificationButtons->SetActive(showNotification);
  if (closeQuestionButtons) closeQuestionButtons->SetActive(!showNotification);
}

void PopupNotification::ClickButtonClose() {
  if (!AcceptsAnswer()) return;
  if (AudioManager* audio = AudioManager::Instance()) audio->PlayEffect(DataGame::buttonSound, 0.8f);
  isClickOk = false;
  Hide();
}

void PopupNotification::CallHided() {
  PopupBase::CallHided();
  if (callback) {
    auto answer = callback;  // the callback may set a new one and show the popup again
    answer(isClickOk);
  }
  // Back to false, so a later Hide without a press reports false.
  isClickOk = false;
}
