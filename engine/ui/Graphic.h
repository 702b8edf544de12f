#pragma once
// Base of the UI elements that draw (images, texts): a colour, a touch switch and a press tint.
//
// A graphic draws only under a canvas, filling its rect (see RectTransform.h). With raycastTarget
// on it catches touches over its rect, which then go to the first widget (a PointerHandler, for
// example a Button) on it or above it, and never to what lies beneath; off, touches pass through.
#include "engine/anim/ColorTarget.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Registry.h"

namespace engine {

class Canvas;
class DrawList;
class RectTransform;

/// What a canvas hands to each graphic it draws.
struct UiDrawContext {
  DrawList& list;
  /// Maps the canvas's UI world space to the draw list's space.
  Affine2D uiToSpace;
  /// Product of the enclosing canvas groups' alphas.
  float alpha = 1;
};

class Graphic : public Component, public ColorTarget {
 public:
  Color color = Color::White();
  bool raycastTarget = true;

  template <class Self>
  static void DescribeFields(FieldList<Self>& f) {
    f.Add("color", &Graphic::color);
    f.Add("raycastTarget", &Graphic::raycastTarget);
  }

  Color GetColor() const override { return color; }
  void SetColor(const Color& c) override { color = c; }

  /// A colour multiplied into `color` when drawn, not saved: a button's press and disabled tint.
  Color tint() const { return tint_; }
  void SetTint(Color c) { tint_ = c; }
  /// color x tint, with the alpha of the enclosing groups.
  Color DrawColor(float groupAlpha) const;

  RectTransform* rectTransform() const;
  /// The canvas that draws this graphic, or nullptr.
  Canvas* canvas() const;
  /// The rect in local units.
  Rect rect() const;
  /// Local placement to the draw list's space.
  Affine2D LocalToSpace(const UiDrawContext& ctx) const;

  /// Adds the draw commands; `rect` is the element's local rect.
  virtual void DrawElement(UiDrawContext& ctx, const Rect& rect) = 0;
  /// Whether a point (local units) catches a touch; the default is the whole rect.
  virtual bool HitTest(Vec2 localPoint, const Rect& rect) const { return rect.Contains(localPoint); }

 private:
  Color tint_ = Color::White();
};

}  // namespace engine
