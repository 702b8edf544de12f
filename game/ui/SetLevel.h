#pragma once
// Debug widget of the main menu: pick a mode, type a level and store it as that mode's saved level.
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "game/core/ModeGame.h"

class SetLevel : public engine::Component {
 public:
  /// The scene's widget, set at creation and empty once it is destroyed.
  static inline engine::Ref<SetLevel> instance;

  engine::Ref<engine::InputField> inputField;
  engine::Ref<engine::Button> buttonSetLevel;
  engine::Ref<engine::Dropdown> dropdown;
  /// The level shown in the input.
  int levelCurrent = 1;
  /// The mode picked.
  ModeGame modeGame = ModeGame::MainGame;
  /// The drop-down's entries: the mode names in value order.
  std::vector<std::string> menuItems;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    f.Add("inputField", &SetLevel::inputField);
    f.Add("buttonSetLevel", &SetLevel::buttonSetLevel);
    f.Add("dropdown", &SetLevel::dropdown);
    f.Add("levelCurrent", &SetLevel::levelCurrent);
    f.Add("modeGame", &SetLevel::modeGame);
    f.Add("menuItems", &SetLevel::menuItems);
  }

  void OnCreate() override;
  void OnDestroy() override;
  /// The drop-down filled with the mode names; its changes and the button wired.
  void OnStart() override;

  /// The picked mode's saved level shown again, then the read-out refreshed.
  void RefreshValueModes();
  /// When `valueChanged` names a mode: that mode picked and its saved level (default 1) read; in
  /// any case the input shows levelCurrent.
  void SetValueLevelWithMode(const std::string& valueChanged);
  /// SetValueLevelWithMode with the entry at the drop-down's selection.
  void DropdownValueChanged(engine::Dropdown* changed);
  /// The typed level (0 when it is not a number) saved as the picked mode's level.
  void StoreTypedLevel();
};
