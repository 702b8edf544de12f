/*
 * Copies four saved levels from the preferences into four text lines. Nothing here watches for
 * changes: the lines are rewritten when UpdateAllValue is called, as SetLevel does after storing a
 * level.
 */
#include "game/ui/TextsLevelModesCurrent.h"

#include "engine/io/Preferences.h"
#include "game/core/DataGame.h"

STORYBET_REGISTER_COMPONENT(TextsLevelModesCurrent, "TextsLevelModesCurrent")

namespace {

std::string SavedLevel(const char* key) { return std::to_string(engine::Preferences::GetInt(key, 1)); }

// Adds the label in front: "LifeStory Lv: " with a saved 3 gives "LifeStory Lv: 3". A text that is
// not set is skipped, and the other lines still update.
void SetLine(engine::Text* text, const char* label, const std::string& value) {
  if (text) text->SetText(label + value);
}

}  // namespace

void TextsLevelModesCurrent::OnCreate() { instance = engine::Ref<TextsLevelModesCurrent>(this); }

void TextsLevelModesCurrent::OnDestroy() {
  // Clears the shared reference only if it still points here, so a read-out created later stays
  // registered.
  if (instance.get() == this) instance.reset();
}

void TextsLevelModesCurrent::UpdateAllValue() {
  SetValueMainStory(SavedLevel(DataGame::levelMainStoryCurrent));
  SetValueLifeStory(SavedLevel(DataGame::levelLifeStoryCurrent));
  SetValueLoveStory(SavedLevel(DataGame::levelLoveStoryCurrent));
  SetValuePhysical(SavedLevel(DataGame::levelPhysicalCurrent));
}

void TextsLevelModesCurrent::SetValueMainStory(const std::string& value) {
  SetLine(textMainStory.get(), "MainStory Lv: ", value);
}
void TextsLevelModesCurrent::SetValueLifeStory(const std::string& value) {
  SetLine(textLifeStory.get(), "LifeStory Lv: ", value);
}
void TextsLevelModesCurrent::SetValueLoveStory(const std::string& value) {
  SetLine(textLoveStory.get(), "LoveStory Lv: ", value);
}
void TextsLevelModesCurrent::SetValuePhysical(const std::string& value) {
  SetLine(textPhysical.get(), "Physical Lv: ", value);
}
