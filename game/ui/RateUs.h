#pragma once
// The rating prompt: one to five stars; five send the player to the store page, fewer open a
// feedback mail. Either way the player counts as having rated (preference "rateUsSuccess" = 1).
//
// The send button stays locked (its group refuses touches, alpha 0.7) until a star is picked
// after the last Show. `callClose` is a one-time continuation: it runs once the prompt has hidden
// after a send or a close, and is cleared first, so a later showing hides back to where it was
// opened.
//
// The store link has no handler on a desktop: when the system refuses it, the prompt opens the
// settings record's web page of the game instead and logs which link it opened.
#include <functional>
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiEvent.h"
#include "game/core/InformationProject.h"
#include "game/ui/PopupBase.h"
#include "game/ui/StarRateUs.h"

class RateUs : public PopupBase {
 public:
  /// Raised with true after a send.
  using CallRateUsSuccess = engine::UiEvent<bool>;

  CallRateUsSuccess callRateUsSuccess;
  /// Run once when the prompt has hidden, then cleared.
  std::function<void()> callClose;
  /// The settings record of this run (InformationProject::Shared() unless a test sets another).
  const InformationProject* informationProject = nullptr;
  /// The stars, lowest first.
  std::vector<engine::Ref<StarRateUs>> starRate;
  /// The line under the stars.
  engine::Ref<engine::Text> textStatus;
  engine::Ref<engine::Button> sendButton;
  engine::Ref<engine::Button> closeButton;
  /// The star picked last.
  int indexStarSelected = 0;
  /// The send button's group, taken at creation.
  engine::Ref<engine::CanvasGroup> canvasGroupSendButton;

  static constexpr const char* textBest = "The best we can get!";
  static constexpr const char* textFeedback = "Please send us your feedback to make the game better!";
  static constexpr const char* mailBody = "Please tell us what we can improve in the game.";

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    PopupBase::DescribeFields(f);
    f.Add("starRate", &RateUs::starRate);
    f.Add("textStatus", &RateUs::textStatus);
    f.Add("sendButton", &RateUs::sendButton);
    f.Add("closeButton", &RateUs::closeButton);
    f.Add("indexStarSelected", &RateUs::indexStarSelected);
  }

  /// The base's; the send button's group; CallSelectStar on every star; send and close handlers.
  void OnCreate() override;
  /// Unsubscribes from the stars.
  void OnDestroy() override;

  /// The base's, then SetDefault.
  void Show() override;
  /// Every star unselected and numbered by its place; no status line; send locked (alpha 0.7).
  void SetDefault();
  /// A star was pressed: send unlocked, "UIs/Button", stars 0 .. index lit, the status line.
  void CallSelectStar(int index);
  /// Opens the store page (fifth star) or the feedback mail, stores "rateUsSuccess" 1, raises
  /// callRateUsSuccess(true), hides, then "UIs/Button". Only after a star was picked.
  void ClickSendButton();
  /// Hides the prompt (no sound).
  void ClickClose();
  /// The base's; then callClose, cleared before it runs.
  void CallHided() override;

  static std::string MyEscapeURL(const std::string& url);
  /// The store page of the game ("market://details?id=" + the application's identifier).
  static std::string StoreLink();
  /// The feedback mail link for `address`.
  static std::string FeedbackMailLink(const std::string& address);

  /// Shows the prompt and gives true only for a level that is a non-zero multiple of 5 while the
  /// player has not rated yet.
  bool ShowPopupWithCondition(int indexLevel);
  /// False unless indexLevel is 2; for 2, shows the prompt when the player has not rated yet and
  /// gives true either way.
  bool ShowPopupWithIndexLevel(int indexLevel);

 private:
  const InformationProject& Info() const;
  void SetSendEnabled(bool enabled);
  /// Opens the store link, else the record's web page of the game; logs which.
  void OpenStorePage();

  std::vector<engine::EventListenerId> starListeners_;
  bool starPicked_ = false;
};
