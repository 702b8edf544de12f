/*
 * Draws a sprite, or a plain coloured area, into an element's rect. DrawElement settles the
 * colour, texture and fitted rect, then takes one path: sliced and tiled sprites go to the draw
 * list whole, a full image is one quad, a straight fill is a cropped quad and a radial fill is a
 * fan of triangles. Fills crop the rect and the texels together, so the picture is uncovered
 * rather than squeezed.
 */
#include "engine/ui/Image.h"

#include <cmath>

#include "engine/core/Object.h"
#include "engine/render/DrawList.h"
#include "engine/render/Texture.h"
#include "engine/ui/RectTransform.h"

namespace engine {

STORYBET_REGISTER_COMPONENT(engine::Image, "Image")

namespace {

Affine2D UnitToRect(const Rect& r) {
  Affine2D m;
  m.a = r.width;
  m.d = r.height;
  m.tx = r.x;
  m.ty = r.y;
  return m;
}

/// Texel of a point of `area` (local units) when `texels` (y down) covers it.
Vec2 TexelAt(Vec2 p, const Rect& area, const Rect& texels) {
  // An area without width or height yields 0 here instead of a division by zero.
  const float u = area.width != 0 ? (p.x - area.x) / area.width : 0;
  const float v = area.height != 0 ? (p.y - area.y) / area.height : 0;
  // Local y grows upwards and texel rows downwards, hence 1 - v: the top edge maps to the region's
  // first row.
  return {texels.x + u * texels.width, texels.y + (1 - v) * texels.height};
}

/// The point where a ray from the centre of the square [-1, 1]^2 at `degrees` leaves it.
Vec2 SquareEdge(float degrees) {
  const float r = degrees * kDeg2Rad;
  const float c = std::cos(r), s = std::sin(r);
  // Dividing by the larger part puts that coordinate on the edge: 45 degrees gives (1, 1) and 0
  // gives (1, 0). Sine and cosine are not both zero, so m is positive.
  const float m = std::max(std::fabs(c), std::fabs(s));
  return {c / m, s / m};
}

/// Boundary points of the pie from `start` sweeping `sweep` degrees (negative: clockwise), with
/// the square's corners in between, so that a fan from the centre covers the pie exactly.
void PieBoundary(float start, float sweep, std::vector<Vec2>& out) {
  out.clear();
  out.push_back(SquareEdge(start));
  const float end = start + sweep;
  const float dir = sweep >= 0 ? 1.0f : -1.0f;
  // Corners sit at 45 + 90k degrees.
  float corner = dir > 0 ? 45 + 90 * std::floor((start - 45) / 90 + 1) : 45 + 90 * std::ceil((start - 45) / 90 - 1);
  // Strict, so a corner that coincides with the end is added once, by the last line. From -90 with
  // a sweep of -180 the points lie at -90, -135, -225 and -270.
  while ((corner - end) * dir < 0) {
    out.push_back(SquareEdge(corner));
    corner += 90 * dir;
  }
  out.push_back(SquareEdge(end));
}

}  // namespace

float Image::UnitsPerTexel(const Sprite& s) const {
  // A multiplier of zero or less counts as 1. A sprite with 200 pixels per unit then gives 0.5
  // units per texel.
  const float ppu = s.pixelsPerUnit() * (pixelsPerUnitMultiplier > 0 ? pixelsPerUnitMultiplier : 1.0f);
  return ppu > 0 ? kReferencePixelsPerUnit / ppu : 1.0f;
}

void Image::SetNativeSize() {
  const Sprite* s = sprite.get();
  RectTransform* rt = rectTransform();
  if (!s || !rt) return;
  const float k = UnitsPerTexel(*s);
  rt->SetSize({s->rect().width * k, s->rect().height * k});
}

Rect Image::DrawnRect(const Rect& rect) const {
  const Sprite* s = sprite.get();
  if (!preserveAspect || !s || s->rect().width <= 0 || s->rect().height <= 0 || rect.width <= 0 || rect.height <= 0)
    return rect;
  const float aspect = s->rect().width / s->rect().height;
  Rect r = rect;
  // A rect wider than the sprite's shape is narrowed, otherwise it is lowered, and the rest is
  // split evenly. A 200 x 100 sprite in a 100 x 100 rect is drawn 100 x 50, raised by 25.
  if (rect.width / rect.height > aspect) {
    r.width = rect.height * aspect;
    r.x = rect.x + (rect.width - r.width) * 0.5f;
  } else {
    r.height = rect.width / aspect;
    r.y = rect.y + (rect.height - r.height) * 0.5f;
  }
  return r;
}

void Image::DrawElement(UiDrawContext& ctx, const Rect& fullRect) {
  const Color col = DrawColor(ctx.alpha);
  if (col.a <= 0) return;
  const Sprite* s = sprite.get();
  const Texture& tex = s && s->texture() ? *s->texture() : *Texture::White();
  const Rect texels = s && s->texture() ? s->rect() : Rect{0, 0, float(tex.width()), float(tex.height())};
  const Rect r = DrawnRect(fullRect);
  if (r.width <= 0 || r.height <= 0) return;
  const Affine2D toSpace = LocalToSpace(ctx);

  if (type == ImageType::Sliced || type == ImageType::Tiled) {
    // Without a texture there are no borders or tiles, so these types fall through to the plain
    // quad below.
    if (s && s->texture()) {
      ctx.list.AddSpriteRect(*s, toSpace, r, col,
                             type == ImageType::Sliced ? SpriteDrawMode::Sliced : SpriteDrawMode::Tiled, UnitsPerTexel(*s));
      return;
    }
  }
  // A complete fill looks the same for every method, so one quad serves it.
  if (type != ImageType::Filled || fillAmount >= 1) {
    ctx.list.AddQuad(tex, texels, toSpace * UnitToRect(r), col);
    return;
  }
  const float f = Clamp01(fillAmount);
  if (f <= 0) return;
  if (fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical) {
    Rect part = r, tpart = texels;
    if (fillMethod == FillMethod::Horizontal) {
      part.width = r.width * f;
      tpart.width = texels.width * f;
      // Both rects move to their far end: a quarter of a 200-wide rect is 50 wide and starts 150
      // in.
      if (fillOrigin == int(OriginHorizontal::Right)) {
        part.x = r.x + r.width - part.width;
        tpart.x = texels.x + texels.width - tpart.width;
      }
    } else {
      part.height = r.height * f;
      tpart.height = texels.height * f;
      if (fillOrigin == int(OriginVertical::Top)) {
        part.y = r.y + r.height - part.height;
      } else {
        // Texel rows run downwards: the bottom of the image is the end of the region.
        tpart.y = texels.y + texels.height - tpart.height;
      }
    }
    ctx.list.AddQuad(tex, tpart, toSpace * UnitToRect(part), col);
    return;
  }
  // Radial: a fan of triangles from the centre over the swept part of the rect.
  static const float kStart[4] = {-90, 0, 90, 180};  // bottom, right, top, left
  // fillOrigin is a plain int, so it is clamped to keep the table index in range.
  const float start = kStart[std::clamp(fillOrigin, 0, 3)];
  std::vector<Vec2> edge;
  // Angles grow counterclockwise, so a clockwise fill has a negative sweep: a quarter is -90.
  PieBoundary(start, fillClockwise ? -360 * f : 360 * f, edge);
  const Vec2 centre{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
  // Stretches the square to the rect, so 45 degrees meets the rect's corner whatever its
  // proportions.
  auto toLocal = [&](Vec2 q) { return Vec2{centre.x + q.x * r.width * 0.5f, centre.y + q.y * r.height * 0.5f}; };
  const Vec3 c3 = toSpace.Apply(centre);
  const Vec2 ct = TexelAt(centre, r, texels);
  // Neighbouring edge points share a triangle with the centre, so four points make three
  // triangles.
  for (size_t i = 0; i + 1 < edge.size(); ++i) {
    const Vec2 a = toLocal(edge[i]), b = toLocal(edge[i + 1]);
    const Vec2 pts[3] = {c3.xy(), toSpace.Apply(a).xy(), toSpace.Apply(b).xy()};
    const Vec2 uv[3] = {ct, TexelAt(a, r, texels), TexelAt(b, r, texels)};
    ctx.list.AddTriangle(tex, pts, uv, col);
  }
}

bool Image::SetAnimatedFloat(std::string_view property, float value) {
  if (property != "fillAmount") return false;
  // Goes through the setter, so an animation that overshoots to 1.2 stores 1.
  SetFillAmount(value);
  return true;
}

bool Image::GetAnimatedFloat(std::string_view property, float& value) const {
  // For an unknown property the caller's value is left untouched.
  if (property != "fillAmount") return false;
  value = fillAmount;
  return true;
}

}  // namespace engine
