#pragma once
// The main menu: starts the main story at its saved level (or shows the notice when it has no
// level left), opens the other-modes panel, the settings and the free gift. Each showing turns
// the banner on, plays the menu music and refreshes (or, outside debug runs, hides) the debug
// widgets.
#include "engine/ui/Button.h"
#include "game/core/InformationProject.h"
#include "game/ui/PopupBase.h"

class LevelManager;
class PanelSetting;
class PanelOtherMode;
class PanelFreeGift;

class PanelMainMenu : public PopupBase {
 public:
  engine::Ref<engine::Button> buttonMainStory;
  engine::Ref<engine::Button> buttonOtherStory;
  engine::Ref<engine::Button> buttonSettingUI;
  engine::Ref<engine::Button> buttonGetFreeGift;
  engine::Ref<LevelManager> levelManager;
  engine::Ref<PanelSetting> panelSetting;
  engine::Ref<PanelOtherMode> panelOtherMode;
  engine::Ref<PanelFreeGift> panelFreeGift;
  /// The settings record (InformationProject::Shared() unless a test sets another).
  const InformationProject* informationProject = nullptr;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    PopupBase::DescribeFields(f);
    f.Add("buttonMainStory", &PanelMainMenu::buttonMainStory);
    f.Add("buttonOtherStory", &PanelMainMenu::buttonOtherStory);
    f.Add("buttonSettingUI", &PanelMainMenu::buttonSettingUI);
    f.Add("buttonGetFreeGift", &PanelMainMenu::buttonGetFreeGift);
    f.Add("levelManager", &PanelMainMenu::levelManager);
    f.Add("panelSetting", &PanelMainMenu::panelSetting);
    f.Add("panelOtherMode", &PanelMainMenu::panelOtherMode);
    f.Add("panelFreeGift", &PanelMainMenu::panelFreeGift);
  }

  /// The base's; the button handlers.
  void OnCreate() override;
  /// Opens the menu: the base's, "AdsBanerShow" true, the debug widgets, the banner, the menu music.
  void Show() override;

  /// The main story button's press.
  void ClickMainStory();

  /// The notification popup with "More level will be added soon, thanks for your playing!".
  static void ShowNoticeMoreLevelSoon();
};
