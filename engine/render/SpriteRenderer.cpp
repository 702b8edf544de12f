/*
 * Places a sprite in the world and queues it for drawing. The local rectangle, set out around the
 * pivot, and the flipped object transform feed both the world bounds and the draw call, so the two
 * agree. Without a sprite nothing is queued.
 */
#include "engine/render/SpriteRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"

namespace engine {

STORYBET_REGISTER_COMPONENT(engine::SpriteRenderer, "SpriteRenderer")

Rect SpriteRenderer::localRect() const {
  const Sprite* s = sprite.get();
  if (!s) return {};
  const Vec2 p = s->pivot();
  const Vec2 sz = drawMode == SpriteDrawMode::Simple ? s->size() : size;
  // The pivot is a fraction of the size: pivot (0.5, 0.5) with size 2 x 1 gives {-1, -0.5, 2, 1}.
  return {-p.x * sz.x, -p.y * sz.y, sz.x, sz.y};
}

Affine2D SpriteRenderer::DrawTransform() const {
  Affine2D m = transform().LocalToWorld();
  if (flipX) m.a = -m.a, m.b = -m.b;
  if (flipY) m.c = -m.c, m.d = -m.d;
  return m;
}

Rect SpriteRenderer::bounds() const {
  const Rect r = localRect();
  const Affine2D m = DrawTransform();
  // Rotation or mirroring can make any corner the extreme one, so all four are compared.
  const Vec3 c[4] = {m.Apply({r.x, r.y}), m.Apply({r.x + r.width, r.y}), m.Apply({r.x, r.y + r.height}),
                     m.Apply({r.x + r.width, r.y + r.height})};
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  for (auto& p : c) {
    x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

void SpriteRenderer::Draw(DrawList& list) {
  const Sprite* s = sprite.get();
  if (!s) return;
  if (drawMode == SpriteDrawMode::Simple) {
    // A drawing shown larger than its raster is drawn from a raster of its drawn size.
    const Affine2D toDevice = list.spaceToDevice() * DrawTransform();
    // The more stretched axis decides: 200 device pixels per unit over 50 pixels per unit asks for
    // magnification 4.
    const float pixelsPerTexel = std::max(std::hypot(toDevice.a, toDevice.b), std::hypot(toDevice.c, toDevice.d)) / s->pixelsPerUnit();
    list.AddSprite(s->ForMagnification(pixelsPerTexel), DrawTransform(), color);
  }
  else list.AddSpriteRect(*s, DrawTransform(), localRect(), color, drawMode, 1.0f / s->pixelsPerUnit());
}

}  // namespace engine
