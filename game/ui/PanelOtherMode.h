#pragma once
// The other-modes panel: one ButtonsOtherMode per side mode (life story, love story, physics),
// each locked until unlocked once for coins ("unlockLifeStory", "unlockLoveStory",
// "unlockPhysical"), then opened at its saved level, or with the notice when the mode has no level
// left to play.
#include "engine/core/Math.h"
#include "engine/ui/Button.h"
#include "game/core/InformationProject.h"
#include "game/core/ModeGame.h"
#include "game/ui/ButtonsOtherMode.h"
#include "game/ui/PopupBase.h"

class LevelManager;
class PanelMainMenu;

class PanelOtherMode : public PopupBase {
 public:
  engine::Ref<engine::Button> buttonClose;
  engine::Ref<ButtonsOtherMode> buttonLifeStory;
  engine::Ref<ButtonsOtherMode> buttonLoveStory;
  engine::Ref<ButtonsOtherMode> buttonPhysical;
  engine::Ref<LevelManager> levelManager;
  engine::Ref<PanelMainMenu> mainMenu;
  /// The settings record (InformationProject::Shared() unless a test sets another).
  const InformationProject* informationProject = nullptr;
  /// A mode's title colour when unlocked and when locked.
  engine::Color colorTitleUnlockMode{0.35f, 0.22f, 0.1f, 1};
  engine::Color colorTitleLockMode{0.55f, 0.55f, 0.55f, 1};

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    PopupBase::DescribeFields(f);
    f.Add("buttonClose", &PanelOtherMode::buttonClose);
    f.Add("buttonLifeStory", &PanelOtherMode::buttonLifeStory);
    f.Add("buttonLoveStory", &PanelOtherMode::buttonLoveStory);
    f.Add("buttonPhysical", &PanelOtherMode::buttonPhysical);
    f.Add("levelManager", &PanelOtherMode::levelManager);
    f.Add("mainMenu", &PanelOtherMode::mainMenu);
    f.Add("colorTitleUnlockMode", &PanelOtherMode::colorTitleUnlockMode);
    f.Add("colorTitleLockMode", &PanelOtherMode::colorTitleLockMode);
  }

  /// The base's; the buttons' handlers, each mode's look from its unlock preference and its unlock
  /// continuation.
  void OnCreate() override;

  /// The open button of `mode`: its saved level, or the notice when the mode has none left.
  void OpenMode(ModeGame mode);
};
