/*
 * Sets the panel up in two steps: creation settles which settings record is used and writes the
 * version text, and the start hook then attaches the button handlers, which rely on that record
 * being there. Every handler holds a Ref to the panel and returns if the panel is gone. The rated
 * and debug flags live in Preferences and are read here at start, while feedback and privacy leave
 * the game through engine::OpenURL.
 */
#include "game/ui/PanelSetting.h"

#include "engine/app/AppInfo.h"
#include "engine/app/Application.h"
#include "engine/app/Url.h"
#include "engine/core/Object.h"
#include "engine/io/Log.h"
#include "engine/io/Preferences.h"
#include "game/core/DataGame.h"
#include "game/ui/RateUs.h"

STORYBET_REGISTER_COMPONENT(PanelSetting, "PanelSetting")

using engine::Preferences;

std::string PanelSetting::MyEscapeURL(const std::string& url) { return engine::EscapeURL(url); }

std::string PanelSetting::FeedbackMailLink(const std::string& emailFeedback) {
  // The settings reader refuses such an address already; a record set another way is held to the
  // same rule here, where the address becomes part of a link.
  std::string address = emailFeedback;
  if (std::string why = InformationProject::CheckMail(address); !why.empty()) {
    address = InformationProject::Defaults().emailFeedback;
    engine::Log::Error("emailFeedback: " + why + "; the feedback mail goes to " + address);
  }
  // The address goes in unescaped, having passed CheckMail or come from the defaults. Subject and
  // body are escaped because a space or "&" in them, say from the product name, would otherwise
  // break the query apart.
  return "mailto:" + address + "?subject=" + MyEscapeURL("Feedback " + engine::AppInfo::productName()) +
         "&body=" + MyEscapeURL(textFeedbackBody);
}

void PanelSetting::OnCreate() {
  AudioSwitchPanel::OnCreate();
  // A record assigned before creation is kept. OnStart and the handlers dereference this pointer
  // without a check, so it must be set here.
  if (!informationProject) informationProject = &InformationProject::Shared();
  if (textShowVersion) textShowVersion->SetText("Version " + engine::AppInfo::version());
}

void PanelSetting::OnStart() {
  AddSwitchHandlers();
  const engine::Ref<PanelSetting> self(this);

  if (buttonRate) {
    // With 1 stored the button is disabled and gets no click handler at all.
    if (Preferences::GetInt(DataGame::rateUsSuccess, 0) == 1) {
      buttonRate->interactable = false;
    } else {
      buttonRate->onClick.AddListener([self] {
        if (!self) return;
        PlayButtonSound();
        self->Hide();
        if (self->popupRateUs) self->popupRateUs->Show();
      });
    }
    // A rating sent from this run's prompt disables the button at once, not at the next start.
    if (auto* rateUs = dynamic_cast<RateUs*>(popupRateUs.get()))
      rateUs->callRateUsSuccess.AddListener(*this, [self](bool haveSuccess) {
        if (self) self->CallRateUsSuccess(haveSuccess);
      });
  }
  if (buttonFeedback)
    buttonFeedback->onClick.AddListener([self] {
      if (!self) return;
      PlayButtonSound();
      // The address is read from the record at each press, not when the handler is attached.
      engine::OpenURL(FeedbackMailLink(self->informationProject->emailFeedback));
    });
  if (buttonPrivacy)
    buttonPrivacy->onClick.AddListener([self] {
      if (!self) return;
      PlayButtonSound();
      engine::OpenURL(self->informationProject->linkPrivacy);
    });
  if (buttonShowDebug) {
    buttonShowDebug->object()->SetActive(informationProject->showButtonDebug);
    if (textShowDebug)
      textShowDebug->SetText(Preferences::GetInt(DataGame::isDebug, 0) == 1 ? "Hide Debug" : "Show Debug");
    buttonShowDebug->onClick.AddListener([self] {
      if (!self) return;
      PlayButtonSound();
      // Any value but 1 becomes 1, and 1 becomes 0; a missing preference counts as 0, so the first
      // press turns debug on.
      Preferences::SetInt(DataGame::isDebug, Preferences::GetInt(DataGame::isDebug, 0) != 1 ? 1 : 0);
      // Saved before the quit is requested, so the new value does not depend on the shutdown
      // writing it.
      Preferences::Save();
      engine::Application::RequestQuit();
    });
  }
  if (buttonClose)
    buttonClose->onClick.AddListener([self] {
      if (!self) return;
      PlayButtonSound();
      self->Hide();
    });
}

void PanelSetting::CallRateUsSuccess(bool /*haveSuccess*/) {
  if (buttonRate) buttonRate->interactable = false;
}
