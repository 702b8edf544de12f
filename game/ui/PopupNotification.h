#pragma once
// The notification popup: a title, a text and either a confirmation button or a yes/no pair, with
// an optional callback that receives the answer (true for Ok or Yes, false for No or Close) once
// the popup has closed. Present once in the scene, reachable through Instance.
//
// Callers set the texts first and then call Show().
#include <functional>
#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/ui/PopupBase.h"

enum class NotificationType { CloseQuestion = 0, Notification = 1 };

class PopupNotification : public PopupBase {
 public:
  /// The scene's popup, set at creation and empty once it is destroyed.
  static inline engine::Ref<PopupNotification> Instance;

  engine::Ref<engine::Button> buttonClose;
  engine::Ref<engine::Button> buttonOk;
  engine::Ref<engine::Button> buttonYes;
  engine::Ref<engine::Button> buttonNo;
  engine::Ref<engine::Text> textTitle;
  engine::Ref<engine::Text> textContent;
  /// The group with the confirmation button (type Notification).
  engine::Ref<engine::Object> notificationButtons;
  /// The group with yes and no (type CloseQuestion).
  engine::Ref<engine::Object> closeQuestionButtons;
  /// A third group left as the scene has it.
  engine::Ref<engine::Object> questionFreeGiftButtons;
  /// Receives the answer when the popup has closed; stays until the next SetValuePopup.
  std::function<void(bool)> callback;
  bool isClickOk = false;

  /// The notices the game shows (type Notification, title titleNotification, no callback).
  static constexpr const char* titleNotification = "Notification";
  static constexpr const char* textMoreLevelSoon = "More level will be added soon, thanks for your playing!";
  static constexpr const char* textAdNotReady = "Ad not ready";

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    PopupBase::DescribeFields(f);
    f.Add("buttonClose", &PopupNotification::buttonClose);
    f.Add("buttonOk", &PopupNotification::buttonOk);
    f.Add("buttonYes", &PopupNotification::buttonYes);
    f.Add("buttonNo", &PopupNotification::buttonNo);
    f.Add("textTitle", &PopupNotification::textTitle);
    f.Add("textContent", &PopupNotification::textContent);
    f.Add("notificationButtons", &PopupNotification::notificationButtons);
    f.Add("closeQuestionButtons", &PopupNotification::closeQuestionButtons);
    f.Add("questionFreeGiftButtons", &PopupNotification::questionFreeGiftButtons);
    f.Add("isClickOk", &PopupNotification::isClickOk);
  }

  /// The base's creation hook, Instance = this, then the button handlers.
  void OnCreate() override;
  void OnDestroy() override;

  /// SetTypePopup(type), the two texts, and no callback.
  void SetValuePopup(NotificationType type, const std::string& title, const std::string& content);
  /// The same with `callback` kept for the answer (`heightPopup` is accepted and not used).
  void SetValuePopup(NotificationType type, const std::string& title, const std::string& content, float heightPopup,
                     std::function<void(bool)> callback);
  /// Notification shows notificationButtons and hides closeQuestionButtons, CloseQuestion the
  /// reverse; another value changes nothing.
  void SetTypePopup(NotificationType type);
  /// "UIs/Button", answer false, Hide (for a scene button; ignored while closing).
  void ClickButtonClose();

  /// The base's; then callback(isClickOk) when there is one; then isClickOk = false.
  void CallHided() override;

 private:
  /// The common handler of the four buttons.
  void Answer(bool ok);
};
