#pragma once
// A drop-down list: shows the chosen option in `captionText` (and `captionImage`); a click opens
// the list of every option under it, over all other UI, and a click on an option chooses it
// (onValueChanged when the value changes). A click anywhere else closes the list. The options can
// be replaced at run time (ClearOptions, AddOptions).
//
// The open list is built from plain engine widgets under the dropdown's object ("Dropdown List")
// and a transparent full-canvas blocker ("Blocker"); both are destroyed when it closes.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiEvent.h"

namespace engine {

struct DropdownOption {
  std::string text;
  SpriteRef image;

  template <class Self>
  static void DescribeFields(FieldList<Self>& f) {
    f.Add("text", &DropdownOption::text);
    f.Add("image", &DropdownOption::image);
  }
};

class Dropdown : public Component, public PointerHandler {
 public:
  static constexpr int kListSortingOrder = 30000;

  Ref<Text> captionText;
  Ref<Image> captionImage;
  std::vector<DropdownOption> options;
  bool interactable = true;
  /// Height of one option in the list; 0: the dropdown's own height.
  float itemHeight = 0;
  Color listColor{1, 1, 1, 1};
  Color itemColor{1, 1, 1, 1};
  Color selectedItemColor{0.8f, 0.85f, 1, 1};

  template <class Self>
  static void DescribeFields(FieldList<Self>& f) {
    f.Add("captionText", &Dropdown::captionText);
    f.Add("captionImage", &Dropdown::captionImage);
    f.Add("options", &Dropdown::options);
    f.Add("value", &Dropdown::value_);
    f.Add("interactable", &Dropdown::interactable);
    f.Add("itemHeight", &Dropdown::itemHeight);
    f.Add("listColor", &Dropdown::listColor);
    f.Add("itemColor", &Dropdown::itemColor);
    f.Add("selectedItemColor", &Dropdown::selectedItemColor);
  }

  /// The chosen option's index.
  UiEvent<int> onValueChanged;

  int value() const { return value_; }
  /// Clamped to the options; onValueChanged when it changes.
  void SetValue(int v);
  void SetValueWithoutNotify(int v);
  /// Removes every option; the value becomes 0 (without notice).
  void ClearOptions();
  void AddOptions(const std::vector<std::string>& texts);
  void AddOptions(const std::vector<DropdownOption>& more);
  /// Shows the chosen option in the caption.
  void RefreshShownValue();

  bool IsInteractable() const;
  bool isExpanded() const { return static_cast<bool>(list_); }
  void Show();
  void Hide();
  /// The open list's object (empty when closed): its children are the option items, in order.
  Object* listObject() const { return list_.get(); }

  void OnPointerClick(const PointerEventData&) override;
  void OnCreate() override { RefreshShownValue(); }
  void OnDisable() override { Hide(); }

 private:
  int value_ = 0;
  Ref<Object> list_;
  Ref<Object> blocker_;
};

/// One option of an open list (made by Dropdown::Show).
class DropdownItem : public Component, public PointerHandler {
 public:
  Ref<Dropdown> owner;
  int index = 0;
  void OnPointerClick(const PointerEventData&) override;
};

/// The full-canvas catcher behind an open list: a click on it closes the list.
class DropdownBlocker : public Component, public PointerHandler {
 public:
  Ref<Dropdown> owner;
  void OnPointerClick(const PointerEventData&) override;
};

}  // namespace engine
