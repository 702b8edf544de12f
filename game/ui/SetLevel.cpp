/*
 * Reads and overwrites the saved level of one mode at a time. A drop-down change goes from index
 * to name through menuItems, then from name to mode, whose saved level fills the input. The button
 * parses the input, stores it under the picked mode's key and refreshes the read-out. OnStart has
 * to fill menuItems before a selection can be resolved.
 */
#include "game/ui/SetLevel.h"

#include "engine/io/Preferences.h"
#include "game/core/LevelManager.h"
#include "game/ui/SetCoin.h"
#include "game/ui/TextsLevelModesCurrent.h"

STORYBET_REGISTER_COMPONENT(SetLevel, "SetLevel")

namespace {
constexpr ModeGame kModes[] = {ModeGame::MainGame, ModeGame::LifeGame, ModeGame::LoveGame, ModeGame::PhysicsGame};
}

void SetLevel::OnCreate() { instance = engine::Ref<SetLevel>(this); }

void SetLevel::OnDestroy() {
  if (instance.get() == this) instance.reset();
}

void SetLevel::OnStart() {
  // Emptied first, so the indexes match kModes whatever the described field held before.
  menuItems.clear();
  for (ModeGame m : kModes) menuItems.emplace_back(ModeGameName(m));
  const engine::Ref<SetLevel> self(this);
  if (dropdown) {
    dropdown->ClearOptions();
    dropdown->AddOptions(menuItems);
    dropdown->onValueChanged.AddListener([self](int) {
      if (self) self->DropdownValueChanged(self->dropdown.get());
    });
  }
  if (buttonSetLevel)
    buttonSetLevel->onClick.AddListener([self] {
      if (self) self->StoreTypedLevel();
    });
}

void SetLevel::RefreshValueModes() {
  SetValueLevelWithMode(ModeGameName(modeGame));
  if (TextsLevelModesCurrent* readOut = TextsLevelModesCurrent::instance.get()) readOut->UpdateAllValue();
}

void SetLevel::SetValueLevelWithMode(const std::string& valueChanged) {
  // A name that matches no mode leaves modeGame and levelCurrent as they were.
  for (ModeGame m : kModes)
    if (valueChanged == ModeGameName(m)) {
      modeGame = m;
      levelCurrent = engine::Preferences::GetInt(LevelManager::LevelPreferenceKey(m), 1);
    }
  if (inputField) inputField->SetText(std::to_string(levelCurrent));
}

void SetLevel::DropdownValueChanged(engine::Dropdown* changed) {
  if (!changed) return;
  const int index = changed->value();
  // The sign is tested before the cast, since -1 as size_t would be a huge index.
  if (index >= 0 && size_t(index) < menuItems.size()) SetValueLevelWithMode(menuItems[size_t(index)]);
}

void SetLevel::StoreTypedLevel() {
  levelCurrent = SetCoin::ReadDecimal(inputField ? inputField->text() : std::string());
  engine::Preferences::SetInt(LevelManager::LevelPreferenceKey(modeGame), levelCurrent);
  engine::Preferences::Save();
  if (TextsLevelModesCurrent* readOut = TextsLevelModesCurrent::instance.get()) readOut->UpdateAllValue();
}
