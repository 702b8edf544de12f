#pragma once
// The on/off widget of a sound switch: an "on" and an "off" picture and a title line such as
// "Music:True".
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/ui/Text.h"

class ToggeAudioManager : public engine::Component {
 public:
  /// The switch's title (scene setting).
  std::string titleTogge;
  engine::Ref<engine::Object> imageOn;
  engine::Ref<engine::Object> imageOff;
  engine::Ref<engine::Text> textTitle;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    f.Add("titleTogge", &ToggeAudioManager::titleTogge);
    f.Add("imageOn", &ToggeAudioManager::imageOn);
    f.Add("imageOff", &ToggeAudioManager::imageOff);
    f.Add("textTitle", &ToggeAudioManager::textTitle);
  }

  /// Shows the picture of the state and titleTogge + ":True" or ":False".
  void SetValue(bool isOn);
};
