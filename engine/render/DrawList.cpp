/*
 * Records a frame as a flat list of device-space polygons. The Add methods map their corners
 * through spaceToDevice_ and end in Push, which drops what cannot be seen and stores the rest with
 * the clip of that moment; sprites are first broken into AddQuad calls. Reset must start a frame
 * and SetSpace follow it, because SetSpace cuts its clip to the size given to Reset. Later changes
 * of space or clip leave recorded commands as they are.
 */
#include "engine/render/DrawList.h"

#include <cmath>

#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {
// Enough for any sensible tiling; beyond it a bad size would flood the frame.
constexpr int kMaxTiles = 4096;

Affine2D UnitToRect(float x, float y, float w, float h) {
  Affine2D m;
  m.a = w, m.b = 0, m.c = 0, m.d = h, m.tx = x, m.ty = y;
  return m;
}
}  // namespace

DeviceRect DeviceRect::Intersect(const DeviceRect& o) const {
  return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
}

void DrawList::Reset(int width, int height) {
  width_ = width;
  height_ = height;
  spaceToDevice_ = Affine2D{};
  clip_ = {0, 0, width, height};
  clipStack_.clear();
  commands_.clear();
  vertices_.clear();
  retained_.clear();
  // Must be cleared with retained_: otherwise Retain would skip a texture that the list no longer
  // holds.
  lastRetained_ = nullptr;
}

void DrawList::SetSpace(const Affine2D& spaceToDevice, const DeviceRect& clip) {
  spaceToDevice_ = spaceToDevice;
  clip_ = clip.Intersect({0, 0, width_, height_});
  // Clips pushed in the previous space are forgotten, so a late PopClip for one of them does
  // nothing.
  clipStack_.clear();
}

// (a, b) is where one unit along x lands, so its length is the scale even when the space is
// rotated.
float DrawList::DevicePixelsPerUnit() const { return std::sqrt(spaceToDevice_.a * spaceToDevice_.a + spaceToDevice_.b * spaceToDevice_.b); }

void DrawList::PushClip(const Rect& r) {
  clipStack_.push_back(clip_);
  Vec3 c[4] = {spaceToDevice_.Apply({r.x, r.y}), spaceToDevice_.Apply({r.x + r.width, r.y}),
               spaceToDevice_.Apply({r.x, r.y + r.height}), spaceToDevice_.Apply({r.x + r.width, r.y + r.height})};
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  // A flip or rotation changes which corner is lowest, so all four are scanned for the bounds.
  for (auto& p : c) {
    x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
  }
  // The same pixel-centre rule as polygons: a pixel is inside when its centre is.
  DeviceRect d{int(std::ceil(x0 - 0.5f)), int(std::ceil(y0 - 0.5f)), int(std::ceil(x1 - 0.5f)),
               int(std::ceil(y1 - 0.5f))};
  // Edges at 10.5 and 20.5 give the half-open range 10 to 20: pixel 10 has its centre on the left
  // edge and is in, pixel 20 has its centre on the right edge and is out.
  clip_ = clip_.Intersect(d);
}

void DrawList::PopClip() {
  if (clipStack_.empty()) return;
  clip_ = clipStack_.back();
  clipStack_.pop_back();
}

void DrawList::Retain(const Texture& texture) {
  // Only consecutive repeats are skipped, which is cheap for runs of one texture; an A, B, A
  // sequence stores A twice, harmlessly.
  if (&texture == lastRetained_) return;
  lastRetained_ = &texture;
  // Shares ownership, so the texture must already be owned by a shared_ptr; shared_from_this
  // throws otherwise.
  retained_.push_back(texture.shared_from_this());
}

bool DrawList::Visible(const DrawVertex* v, int count) const {
  if (clip_.Empty()) return false;
  float x0 = v[0].x, x1 = v[0].x, y0 = v[0].y, y1 = v[0].y;
  for (int i = 1; i < count; ++i) {
    x0 = std::min(x0, v[i].x), x1 = std::max(x1, v[i].x);
    y0 = std::min(y0, v[i].y), y1 = std::max(y1, v[i].y);
  }
  // Negated so that a NaN bound also counts as invisible. This tests the bounding box only, so a
  // slanted polygon may pass without touching the clip.
  if (!(x1 > float(clip_.x0) && x0 < float(clip_.x1) && y1 > float(clip_.y0) && y0 < float(clip_.y1))) return false;
  // Degenerate (zero-area) polygons cover no pixel centre.
  return x1 - x0 > 1e-6f && y1 - y0 > 1e-6f;
}

void DrawList::Push(const Texture* texture, Color color, const Rect& region, const DrawVertex* v, int count) {
  // Checked before Retain, so a culled draw does not keep its texture alive.
  if (color.a <= 0.0f || !Visible(v, count)) return;
  if (texture) Retain(*texture);
  DrawCommand c;
  c.texture = texture;
  c.color = color;
  c.region = region;
  // An index, not a pointer, because vertices_ may reallocate as it grows.
  c.firstVertex = uint32_t(vertices_.size());
  c.vertexCount = uint32_t(count);
  c.clip = clip_;
  vertices_.insert(vertices_.end(), v, v + count);
  commands_.push_back(c);
}

void DrawList::AddQuad(const Texture& texture, const Rect& t, const Affine2D& unitToSpace, Color color) {
  const Affine2D m = spaceToDevice_ * unitToSpace;
  auto at = [&](float x, float y, float u, float v) {
    Vec3 p = m.Apply({x, y});
    return DrawVertex{p.x, p.y, u, v};
  };
  // Corners run round the outline, as a convex polygon needs. Space has y up and texels y down, so
  // the bottom corners take t.y + t.height.
  DrawVertex v[4] = {at(0, 0, t.x, t.y + t.height), at(1, 0, t.x + t.width, t.y + t.height), at(1, 1, t.x + t.width, t.y),
                     at(0, 1, t.x, t.y)};
  Push(&texture, color, t, v, 4);
}

void DrawList::AddSolidQuad(const Affine2D& unitToSpace, Color color) {
  const Affine2D m = spaceToDevice_ * unitToSpace;
  DrawVertex v[4];
  const Vec2 corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int i = 0; i < 4; ++i) {
    Vec3 p = m.Apply(corners[i]);
    v[i] = {p.x, p.y, 0, 0};
  }
  Push(nullptr, color, {}, v, 4);
}

void DrawList::AddPolygon(const Vec2* points, int count, Color color) {
  // A bad count drops the whole polygon; the upper bound also protects the fixed array below.
  if (!points || count < 3 || count > kMaxPolygon) return;
  DrawVertex v[kMaxPolygon];
  for (int i = 0; i < count; ++i) {
    Vec3 p = spaceToDevice_.Apply(points[i]);
    v[i] = {p.x, p.y, 0, 0};
  }
  Push(nullptr, color, {}, v, count);
}

void DrawList::AddTriangle(const Texture& texture, const Vec2 points[3], const Vec2 texels[3], Color color) {
  DrawVertex v[3];
  float u0 = texels[0].x, u1 = texels[0].x, v0 = texels[0].y, v1 = texels[0].y;
  for (int i = 0; i < 3; ++i) {
    Vec3 p = spaceToDevice_.Apply(points[i]);
    v[i] = {p.x, p.y, texels[i].x, texels[i].y};
    u0 = std::min(u0, texels[i].x), u1 = std::max(u1, texels[i].x);
    v0 = std::min(v0, texels[i].y), v1 = std::max(v1, texels[i].y);
  }
  // The texels' bounding box becomes the sampling region: (10, 4), (30, 4), (10, 24) give x 10, y
  // 4 and 20 x 20.
  Push(&texture, color, {u0, v0, u1 - u0, v1 - v0}, v, 3);
}

void DrawList::AddSprite(const Sprite& sprite, const Affine2D& localToSpace, Color color) {
  if (!sprite.texture()) return;
  const Vec2 size = sprite.size();
  const Vec2 pivot = sprite.pivot();
  // The pivot is a fraction of the size: pivot (0.5, 0) on a 2 x 3 sprite puts the rectangle at
  // (-1, 0), so the origin is at its bottom centre.
  AddQuad(*sprite.texture(), sprite.rect(), localToSpace * UnitToRect(-pivot.x * size.x, -pivot.y * size.y, size.x, size.y),
          color);
}

// Draws nine patches or a grid of tiles when the mode and sizes allow it; anything else, such as
// Sliced without borders or too many tiles, falls through to one stretched quad.
void DrawList::AddSpriteRect(const Sprite& sprite, const Affine2D& localToSpace, const Rect& rect, Color color,
                             SpriteDrawMode mode, float unitsPerTexel) {
  if (!sprite.texture() || rect.width <= 0 || rect.height <= 0) return;
  const Texture& tex = *sprite.texture();
  const Rect& t = sprite.rect();
  const Border& b = sprite.border();
  if (mode == SpriteDrawMode::Sliced && !b.IsZero()) {
    float L = b.left * unitsPerTexel, R = b.right * unitsPerTexel;
    float B = b.bottom * unitsPerTexel, T = b.top * unitsPerTexel;
    // Borders wider than the rectangle shrink together, keeping their proportion.
    if (L + R > rect.width) {
      // Borders of 30 and 10 in a width of 20 give k = 0.5, so 15 and 5, leaving no middle. The
      // texel bands below keep their full size, so the corners are drawn smaller, not cropped.
      float k = rect.width / (L + R);
      L *= k, R *= k;
    }
    if (B + T > rect.height) {
      float k = rect.height / (B + T);
      B *= k, T *= k;
    }
    const float xs[4] = {rect.x, rect.x + L, rect.x + rect.width - R, rect.x + rect.width};
    const float ys[4] = {rect.y, rect.y + B, rect.y + rect.height - T, rect.y + rect.height};
    const float us[4] = {t.x, t.x + b.left, t.x + t.width - b.right, t.x + t.width};
    // Texel rows run downwards: the bottom band of the rectangle is the last band of the region.
    const float vs[4] = {t.y + t.height, t.y + t.height - b.bottom, t.y + b.top, t.y};
    for (int row = 0; row < 3; ++row)
      for (int col = 0; col < 3; ++col) {
        float w = xs[col + 1] - xs[col], h = ys[row + 1] - ys[row];
        float tw = us[col + 1] - us[col], th = vs[row] - vs[row + 1];
        // Skips bands that have no area, such as a missing border or a middle squeezed out by the
        // shrinking above.
        if (w <= 0 || h <= 0 || tw <= 0 || th <= 0) continue;
        AddQuad(tex, {us[col], vs[row + 1], tw, th}, localToSpace * UnitToRect(xs[col], ys[row], w, h), color);
      }
    return;
  }
  if (mode == SpriteDrawMode::Tiled && unitsPerTexel > 0) {
    const float tileW = t.width * unitsPerTexel, tileH = t.height * unitsPerTexel;
    // The small subtraction stops rounding from adding a sliver of a tile: width 6.0001 over tiles
    // of 2 gives 3, not 4, while width 5 still gives 3 with the last one cut.
    const int nx = int(std::ceil(rect.width / tileW - 1e-4f)), ny = int(std::ceil(rect.height / tileH - 1e-4f));
    // Multiplied in 64 bits, as two large counts could overflow an int.
    if (nx > 0 && ny > 0 && int64_t(nx) * ny <= kMaxTiles) {
      for (int j = 0; j < ny; ++j) {
        const float y = rect.y + float(j) * tileH;
        const float h = std::min(tileH, rect.y + rect.height - y);
        // The share of the tile that fits: height 5 with tiles of 2 leaves 1 for the third row, so
        // fy is 0.5 and the lower half of the texels is used.
        const float fy = h / tileH;
        for (int i = 0; i < nx; ++i) {
          const float x = rect.x + float(i) * tileW;
          const float w = std::min(tileW, rect.x + rect.width - x);
          const float fx = w / tileW;
          // A cut tile keeps its left and bottom part.
          Rect cut{t.x, t.y + t.height * (1 - fy), t.width * fx, t.height * fy};
          AddQuad(tex, cut, localToSpace * UnitToRect(x, y, w, h), color);
        }
      }
      return;
    }
  }
  AddQuad(tex, t, localToSpace * UnitToRect(rect.x, rect.y, rect.width, rect.height), color);
}

}  // namespace engine
