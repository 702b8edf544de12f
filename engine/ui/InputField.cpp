/*
 * Edits one line of text in a cycle that turns on focused_. A click asks the EventSystem to select
 * the object, OnSelect opens the edit, OnUpdate feeds queued text and keys into text_ while it
 * lasts, and OnDeselect closes it. SetText and AppendText pass their input through Filter first.
 * The caret exists only in what UpdateDisplay writes to textComponent, so text_ and the listeners
 * never see it.
 */
#include "engine/ui/InputField.h"

#include <SDL.h>

#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RichText.h"

namespace engine {

STORYBET_REGISTER_COMPONENT(engine::InputField, "InputField")

namespace {
size_t CountCharacters(std::string_view s) {
  size_t n = 0;
  for (size_t i = 0; i < s.size(); i += size_t(Utf8Length(static_cast<unsigned char>(s[i])))) ++n;
  return n;
}
}  // namespace

bool InputField::IsInteractable() const {
  return interactable && isActiveAndEnabled() && CanvasGroup::StateAt(*object()).interactable;
}

// `before` is the text the result will follow; it counts towards the limit and decides whether a
// sign may still come. With IntegerNumber, a limit of 5 and `before` "123", the input "4a56" gives
// "45": the letter is dropped without using up room, and the 6 meets the full limit.
std::string InputField::Filter(std::string_view in, const std::string& before) const {
  std::string out;
  size_t count = CountCharacters(before);
  for (size_t i = 0; i < in.size();) {
    const size_t len = std::min(in.size() - i, size_t(Utf8Length(static_cast<unsigned char>(in[i]))));
    const std::string_view ch = in.substr(i, len);
    i += len;
    if (ch == "\n" || ch == "\r" || ch == "\t") continue;  // one line only
    if (characterLimit > 0 && count >= size_t(characterLimit)) break;
    if (contentType == InputContentType::IntegerNumber) {
      const char c = ch[0];
      const bool digit = len == 1 && c >= '0' && c <= '9';
      // Dropped characters do not count as coming before the sign, so "a-5" typed into an empty
      // field gives "-5".
      const bool sign = len == 1 && c == '-' && before.empty() && out.empty();
      if (!digit && !sign) continue;
    }
    out += ch;
    ++count;
  }
  return out;
}

void InputField::SetTextWithoutNotify(const std::string& t) {
  text_ = Filter(t, std::string());
  UpdateDisplay();
}

void InputField::SetText(const std::string& t) {
  const std::string old = text_;
  SetTextWithoutNotify(t);
  if (text_ != old) onValueChanged.Invoke(text_);
}

void InputField::AppendText(std::string_view utf8) {
  if (!focused_) return;
  const std::string add = Filter(utf8, text_);
  if (add.empty()) return;
  text_ += add;
  UpdateDisplay();
  onValueChanged.Invoke(text_);
}

void InputField::Backspace() {
  if (!focused_ || text_.empty()) return;
  // Steps back from the last byte to the lead byte of its character, so a two-byte "é" goes as a
  // whole.
  size_t i = text_.size() - 1;
  while (i > 0 && (static_cast<unsigned char>(text_[i]) & 0xC0) == 0x80) --i;  // continuation bytes
  text_.erase(i);
  UpdateDisplay();
  onValueChanged.Invoke(text_);
}

void InputField::ActivateInputField() {
  if (!world() || !IsInteractable()) return;
  world()->System<EventSystem>().SetSelected(object());
}

// The selection is cleared only if this object holds it, which leaves another widget's focus
// alone. Once OnDeselect has run, focused_ is false and the edit cannot end twice.
void InputField::DeactivateInputField() {
  if (world())
    if (EventSystem* es = world()->FindSystem<EventSystem>(); es && es->selected() == object()) es->SetSelected(nullptr);
  // A dying object is no longer "selected" (its Ref reads empty): end the edit directly.
  if (focused_) OnDeselect();
}

void InputField::OnPointerClick(const PointerEventData&) { ActivateInputField(); }

void InputField::OnSelect() {
  if (focused_ || !IsInteractable()) return;
  focused_ = true;
  textAtStart_ = text_;
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StartTextInput();
  UpdateDisplay();
}

void InputField::OnDeselect() {
  if (!focused_) return;
  focused_ = false;
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StopTextInput();
  UpdateDisplay();
  // A copy, so that a listener which sets new text does not change the string being handed to the
  // listeners after it.
  const std::string t = text_;
  onEndEdit.Invoke(t);
}

void InputField::OnUpdate() {
  if (!focused_) return;
  if (!IsInteractable()) {
    DeactivateInputField();
    return;
  }
  EventSystem& es = world()->System<EventSystem>();
  if (!es.textInput().empty()) AppendText(es.textInput());
  const InputSystem* in = world()->FindSystem<InputSystem>();
  if (!in) return;
  if (in->GetKeyDown(SDLK_BACKSPACE)) Backspace();
  if (in->GetKeyDown(SDLK_ESCAPE)) {
    // The restored text reaches textComponent through the OnDeselect that follows, so there is no
    // UpdateDisplay here.
    if (text_ != textAtStart_) {
      text_ = textAtStart_;
      onValueChanged.Invoke(text_);
    }
    DeactivateInputField();
  } else if (in->GetKeyDown(SDLK_RETURN) || in->GetKeyDown(SDLK_KP_ENTER)) {
    DeactivateInputField();
  }
}

void InputField::OnDisable() {
  if (focused_) DeactivateInputField();
}

void InputField::UpdateDisplay() {
  if (Text* t = textComponent.get()) t->text = focused_ ? text_ + "|" : text_;
  if (Text* p = placeholder.get()) p->SetEnabled(text_.empty() && !focused_);
}

}  // namespace engine
