/*
 * Takes a star rating and opens the store page or a feedback mail, depending on the star. Show
 * resets the stars and locks sending, CallSelectStar unlocks it, and ClickSendButton opens the
 * link, stores the rating, tells the listeners and hides; CallHided then runs the one-time
 * continuation. Two level checks decide whether a level brings up the prompt, and neither shows it
 * once the stored rating is 1.
 */
#include "game/ui/RateUs.h"

#include "engine/app/AppInfo.h"
#include "engine/app/Url.h"
#include "engine/core/Object.h"
#include "engine/io/Log.h"
#include "engine/io/Preferences.h"
#include "game/core/AudioManager.h"
#include "game/core/DataGame.h"

STORYBET_REGISTER_COMPONENT(RateUs, "RateUs")

namespace {
void PlayButtonSound() {
  if (AudioManager* audio = AudioManager::Instance()) audio->PlayEffect(DataGame::buttonSound, 0.8f);
}
bool HasRated() { return engine::Preferences::GetInt(DataGame::rateUsSuccess, 0) == 1; }
}  // namespace

void RateUs::OnCreate() {
  PopupBase::OnCreate();
  if (sendButton) canvasGroupSendButton = engine::Ref<engine::CanvasGroup>(sendButton->object()->GetComponent<engine::CanvasGroup>());
  const engine::Ref<RateUs> self(this);
  // An empty star gets id 0, so starListeners_ keeps the same places as starRate and OnDestroy can
  // pair them by index.
  for (auto& star : starRate)
    starListeners_.push_back(star ? star->callSelected.AddListener([self](int index) {
      if (self) self->CallSelectStar(index);
    })
                                  : 0);
  if (sendButton)
    sendButton->onClick.AddListener([self] {
      if (self) self->ClickSendButton();
    });
  if (closeButton)
    closeButton->onClick.AddListener([self] {
      if (!self || !self->AcceptsAnswer()) return;
      self->ClickClose();
      PlayButtonSound();
    });
}

void RateUs::OnDestroy() {
  for (size_t i = 0; i < starRate.size() && i < starListeners_.size(); ++i)
    if (starRate[i]) starRate[i]->callSelected.RemoveListener(starListeners_[i]);
  starListeners_.clear();
}

const InformationProject& RateUs::Info() const {
  return informationProject ? *informationProject : InformationProject::Shared();
}

void RateUs::Show() {
  PopupBase::Show();
  SetDefault();
}

void RateUs::SetSendEnabled(bool enabled) {
  // Set before the group check, so sending stays locked even when the button has no group.
  starPicked_ = enabled;
  if (!canvasGroupSendButton) return;
  canvasGroupSendButton->blocksRaycasts = enabled;
  canvasGroupSendButton->alpha = enabled ? 1.0f : 0.7f;
}

void RateUs::SetDefault() {
  for (size_t i = 0; i < starRate.size(); ++i)
    if (starRate[i]) {
      starRate[i]->SetStatus(StarRateUs::StarStatus::UnSelect);
      starRate[i]->SetIndexStar(int(i));
    }
  if (textStatus) textStatus->SetText("");
  SetSendEnabled(false);
}

void RateUs::CallSelectStar(int index) {
  SetSendEnabled(true);
  PlayButtonSound();
  indexStarSelected = index;
  for (size_t i = 0; i < starRate.size(); ++i)
    if (starRate[i])
      starRate[i]->SetStatus(int(i) <= index ? StarRateUs::StarStatus::Selected : StarRateUs::StarStatus::UnSelect);
  // Index 3, the fourth star, still gets the feedback text and 4 the best one, the same border as
  // in ClickSendButton.
  if (textStatus) textStatus->SetText(index > 3 ? textBest : textFeedback);
}

std::string RateUs::MyEscapeURL(const std::string& url) { return engine::EscapeURL(url); }

std::string RateUs::StoreLink() { return "market://details?id=" + engine::AppInfo::identifier(); }

std::string RateUs::FeedbackMailLink(const std::string& address) {
  return "mailto:" + address + "?subject=" + MyEscapeURL("Feedback " + engine::AppInfo::productName()) +
         "&body=" + MyEscapeURL(mailBody);
}

void RateUs::OpenStorePage() {
  const std::string store = StoreLink();
  if (engine::OpenURL(store)) {
    engine::Log::Info("RateUs: opened the store page " + store);
    return;
  }
  const std::string& web = Info().linkStoreWeb;
  if (!web.empty() && engine::OpenURL(web))
    engine::Log::Info("RateUs: no handler for " + store + "; opened the web page " + web);
  else
    engine::Log::Warning("RateUs: neither " + store + " nor the web page '" + web + "' could be opened");
}

void RateUs::ClickSendButton() {
  // Needs a pick since the last Show; indexStarSelected alone cannot tell, as SetDefault leaves
  // the old value in it. A second press while hiding is dropped too.
  if (!starPicked_ || !AcceptsAnswer()) return;
  if (indexStarSelected > 3) {
    OpenStorePage();
  } else {
    const std::string mail = FeedbackMailLink(Info().emailFeedback);
    if (engine::OpenURL(mail)) engine::Log::Info("RateUs: opened the feedback mail " + mail);
  }
  engine::Preferences::SetInt(DataGame::rateUsSuccess, 1);
  // Saved before the listeners run, whether or not a link could be opened.
  engine::Preferences::Save();
  callRateUsSuccess.Invoke(true);
  Hide();
  PlayButtonSound();
}

void RateUs::ClickClose() { Hide(); }

void RateUs::CallHided() {
  PopupBase::CallHided();
  if (callClose) {
    // Moved out and cleared first, so the continuation can set a new callClose without losing it.
    auto then = std::move(callClose);
    callClose = nullptr;
    then();
  }
}

bool RateUs::ShowPopupWithCondition(int indexLevel) {
  // Level 0 needs its own test, since 0 % 5 is 0; 5 and 10 pass, 7 does not.
  if (indexLevel == 0 || indexLevel % 5 != 0 || HasRated()) return false;
  Show();
  return true;
}

bool RateUs::ShowPopupWithIndexLevel(int indexLevel) {
  if (indexLevel != 2) return false;
  // A player who has rated sees no prompt, but the result is still true: it reports the level, not
  // the showing.
  if (!HasRated()) Show();
  return true;
}
