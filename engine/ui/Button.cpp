/*
 * Counts the presses held on a button and derives its tint from that count and from
 * interactability, repainting on press, on release and in each late update, so a change in an
 * enclosing canvas group shows without an event.
 */
#include "engine/ui/Button.h"

#include "engine/core/Object.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {

STORYBET_REGISTER_COMPONENT(engine::Button, "Button")

bool Button::IsInteractable() const {
  return interactable && isActiveAndEnabled() && CanvasGroup::StateAt(*object()).interactable;
}

Graphic* Button::graphic() const {
  if (Graphic* g = targetGraphic.get()) return g;
  return object()->GetComponent<Graphic>();
}

void Button::OnPointerDown(const PointerEventData&) {
  ++pressCount_;
  UpdateTint();
}

void Button::OnPointerUp(const PointerEventData&) {
  // The guard keeps the count from going negative when a release arrives after OnDisable has
  // zeroed it.
  if (pressCount_ > 0) --pressCount_;
  UpdateTint();
}

void Button::OnPointerClick(const PointerEventData&) {
  if (IsInteractable()) onClick.Invoke();
}

void Button::OnDisable() {
  pressCount_ = 0;
  if (Graphic* g = graphic()) g->SetTint(normalColor);
}

void Button::UpdateTint() {
  Graphic* g = graphic();
  if (!g) return;
  if (!IsInteractable()) g->SetTint(disabledColor);
  else if (isPressed()) g->SetTint(pressedColor);
  else g->SetTint(normalColor);
}

}  // namespace engine
