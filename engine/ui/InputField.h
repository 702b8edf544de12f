#pragma once
// A single-line text entry. A press on it takes the keyboard focus (see EventSystem.h); while
// focused it takes typed text (SDL text input in window mode, or EventSystem::QueueTextInput),
// Backspace deletes the last character, Return or Enter ends the edit, Escape restores the text it
// had when the edit began and ends it. Losing the focus any way (a press elsewhere, deactivation,
// DeactivateInputField) ends the edit and calls onEndEdit with the text.
//
// The text is shown in `textComponent` (with a caret "|" while focused); `placeholder` shows only
// while the text is empty. Content type IntegerNumber accepts digits and one leading '-'.
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiEvent.h"

namespace engine {

enum class InputContentType : uint8_t { Standard = 0, IntegerNumber = 1 };
STORYBET_ENUM_RANGE(InputContentType, Standard, IntegerNumber)

class InputField : public Component, public PointerHandler, public SelectHandler {
 public:
  Ref<Text> textComponent;
  Ref<Text> placeholder;
  InputContentType contentType = InputContentType::Standard;
  /// Most characters accepted; 0 for no limit.
  int characterLimit = 0;
  bool interactable = true;

  template <class Self>
  static void DescribeFields(FieldList<Self>& f) {
    f.Add("text", &InputField::text_);
    f.Add("textComponent", &InputField::textComponent);
    f.Add("placeholder", &InputField::placeholder);
    f.Add("contentType", &InputField::contentType);
    f.Add("characterLimit", &InputField::characterLimit);
    f.Add("interactable", &InputField::interactable);
  }

  /// Every change of the text, with the new text.
  UiEvent<const std::string&> onValueChanged;
  /// The end of an edit, with the text.
  UiEvent<const std::string&> onEndEdit;

  const std::string& text() const { return text_; }
  /// Replaces the text (filtered by the content type and limit); onValueChanged when it changed.
  void SetText(const std::string& text);
  void SetTextWithoutNotify(const std::string& text);

  bool isFocused() const { return focused_; }
  bool IsInteractable() const;
  /// Takes the keyboard focus.
  void ActivateInputField();
  /// Gives the focus up, ending the edit.
  void DeactivateInputField();
  /// Inserts text at the end as typed (only while focused); characters the content type refuses
  /// are dropped.
  void AppendText(std::string_view utf8);
  /// Deletes the last character (only while focused).
  void Backspace();

  void OnPointerClick(const PointerEventData&) override;
  void OnSelect() override;
  void OnDeselect() override;
  void OnCreate() override { UpdateDisplay(); }
  void OnUpdate() override;
  void OnDisable() override;

 private:
  std::string Filter(std::string_view utf8, const std::string& before) const;
  void UpdateDisplay();
  std::string text_;
  std::string textAtStart_;
  bool focused_ = false;
};

}  // namespace engine
