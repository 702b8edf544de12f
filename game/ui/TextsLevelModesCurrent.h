#pragma once
// Debug read-out of the main menu: the saved level of each of the four modes.
#include <string>

#include "engine/ui/Text.h"

class TextsLevelModesCurrent : public engine::Component {
 public:
  /// The scene's read-out, set at creation and empty once it is destroyed.
  static inline engine::Ref<TextsLevelModesCurrent> instance;

  engine::Ref<engine::Text> textMainStory;
  engine::Ref<engine::Text> textLifeStory;
  engine::Ref<engine::Text> textLoveStory;
  engine::Ref<engine::Text> textPhysical;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    f.Add("textMainStory", &TextsLevelModesCurrent::textMainStory);
    f.Add("textLifeStory", &TextsLevelModesCurrent::textLifeStory);
    f.Add("textLoveStory", &TextsLevelModesCurrent::textLoveStory);
    f.Add("textPhysical", &TextsLevelModesCurrent::textPhysical);
  }

  void OnCreate() override;
  void OnDestroy() override;

  /// The four texts from the level preferences (default 1).
  void UpdateAllValue();
  void SetValueMainStory(const std::string& value);
  void SetValueLifeStory(const std::string& value);
  void SetValueLoveStory(const std::string& value);
  void SetValuePhysical(const std::string& value);
};
