/*
 * Helpers shared by drawn elements, each working out its answer from the object when called.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

Color Graphic::DrawColor(float groupAlpha) const {
  Color c = color * tint_;
  // Groups fade only the alpha: 0.8 under a group alpha of 0.5 draws at 0.4.
  c.a *= groupAlpha;
  return c;
}

RectTransform* Graphic::rectTransform() const { return object()->GetComponent<RectTransform>(); }

Canvas* Graphic::canvas() const { return Canvas::DrawingCanvasOf(*object()); }

Rect Graphic::rect() const { return RectTransform::RectOf(*object()); }

Affine2D Graphic::LocalToSpace(const UiDrawContext& ctx) const { return ctx.uiToSpace * transform().LocalToWorld(); }

}  // namespace engine
