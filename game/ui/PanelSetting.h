#pragma once
// The settings panel of the main menu: the music and sound switches, the application's version,
// the rating prompt, a feedback mail, the privacy page and, where the settings record offers it,
// the debug switch (which takes effect at the next start, so pressing it quits).
#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/core/InformationProject.h"
#include "game/ui/AudioSwitchPanel.h"

class PanelSetting : public AudioSwitchPanel {
 public:
  /// The settings record (InformationProject::Shared() unless a test sets another).
  const InformationProject* informationProject = nullptr;
  /// The rating prompt.
  engine::Ref<PopupBase> popupRateUs;
  engine::Ref<engine::Button> buttonRate;
  engine::Ref<engine::Button> buttonFeedback;
  engine::Ref<engine::Button> buttonPrivacy;
  engine::Ref<engine::Button> buttonClose;
  engine::Ref<engine::Button> buttonShowDebug;
  engine::Ref<engine::Text> textShowDebug;
  engine::Ref<engine::Text> textShowVersion;

  static constexpr const char* textFeedbackBody = "Please tell us what we can improve in the game.";

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    AudioSwitchPanel::DescribeFields(f);
    f.Add("popupRateUs", &PanelSetting::popupRateUs);
    f.Add("buttonRate", &PanelSetting::buttonRate);
    f.Add("buttonFeedback", &PanelSetting::buttonFeedback);
    f.Add("buttonPrivacy", &PanelSetting::buttonPrivacy);
    f.Add("buttonClose", &PanelSetting::buttonClose);
    f.Add("buttonShowDebug", &PanelSetting::buttonShowDebug);
    f.Add("textShowDebug", &PanelSetting::textShowDebug);
    f.Add("textShowVersion", &PanelSetting::textShowVersion);
  }

  /// The base's; the version line.
  void OnCreate() override;
  /// The button handlers.
  void OnStart() override;

  /// The rate button can no longer be pressed (the player has rated).
  void CallRateUsSuccess(bool haveSuccess);

  /// Form-encoded text with every "+" written "%20".
  static std::string MyEscapeURL(const std::string& url);
  /// The feedback mail link for `emailFeedback`.
  static std::string FeedbackMailLink(const std::string& emailFeedback);
};
