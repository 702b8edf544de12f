#pragma once
// A clickable UI element. A click is a press and a release over the same button (see
// EventSystem.h); it calls the onClick listeners when the button is interactable: its own flag,
// enabled on an active object, and every enclosing canvas group interactable.
//
// The target graphic (by default the first graphic on the button's object) is tinted: it is drawn
// with its colour times pressedColor while pressed, times disabledColor while not interactable.
#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class Button : public Component, public PointerHandler {
 public:
  bool interactable = true;
  Ref<Graphic> targetGraphic;
  Color normalColor = Color::White();
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  template <class Self>
  static void DescribeFields(FieldList<Self>& f) {
    f.Add("interactable", &Button::interactable);
    f.Add("targetGraphic", &Button::targetGraphic);
    f.Add("normalColor", &Button::normalColor);
    f.Add("pressedColor", &Button::pressedColor);
    f.Add("disabledColor", &Button::disabledColor);
  }

  UiEvent<> onClick;

  /// Clicks would go through now.
  bool IsInteractable() const;
  /// A touch that began on it is still down.
  bool isPressed() const { return pressCount_ > 0; }
  /// The graphic that is tinted (targetGraphic, else the first graphic on the object).
  Graphic* graphic() const;

  void OnPointerDown(const PointerEventData&) override;
  void OnPointerUp(const PointerEventData&) override;
  void OnPointerClick(const PointerEventData&) override;

  void OnCreate() override { UpdateTint(); }
  void OnDisable() override;
  void OnLateUpdate() override { UpdateTint(); }

 private:
  void UpdateTint();
  int pressCount_ = 0;
};

}  // namespace engine
