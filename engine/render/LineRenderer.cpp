/*
 * Turns a list of points into filled polygons: one quad per segment, plus a triangle at each
 * bevelled corner. Draw first drops repeated points, then finds a normal per segment, then two
 * offsets per point, and only then emits geometry. The quads on both sides of a mitred point use
 * the same offset, so they share an edge there. Nothing is cached between calls, so the points may
 * change freely from frame to frame.
 */
#include "engine/render/LineRenderer.h"

#include "engine/core/Object.h"
#include "engine/render/DrawList.h"

namespace engine {

STORYBET_REGISTER_COMPONENT(engine::LineRenderer, "LineRenderer")

namespace {
// A mitre longer than this many half-widths turns into a bevel.
constexpr float kMiterLimit = 4.0f;

Vec2 Perp(Vec2 d) { return {-d.y, d.x}; }
float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
}  // namespace

void LineRenderer::SetPositionCount(int count) {
  count = std::max(0, count);
  Vec3 fill = points.empty() ? Vec3{} : points.back();
  points.resize(size_t(count), fill);
}

void LineRenderer::SetPosition(int index, Vec3 p) {
  if (index >= 0 && index < int(points.size())) points[size_t(index)] = p;
}

Vec3 LineRenderer::GetPosition(int index) const {
  return index >= 0 && index < int(points.size()) ? points[size_t(index)] : Vec3{};
}

void LineRenderer::Draw(DrawList& list) {
  if (width <= 0 || color.a <= 0) return;
  std::vector<Vec2> p;
  p.reserve(points.size());
  for (const Vec3& q : points)
    if (p.empty() || Vec2::Distance(p.back(), q.xy()) > 1e-6f) p.push_back(q.xy());
  bool closed = loop;
  // Without this, a loop whose last point repeats the first would get a closing segment of no
  // length, which has no usable normal.
  if (closed && p.size() > 2 && Vec2::Distance(p.front(), p.back()) <= 1e-6f) p.pop_back();
  if (p.size() < 2) return;
  // Closing two points would only draw the same segment again backwards, doubling a translucent
  // colour.
  if (p.size() < 3) closed = false;
  const size_t n = p.size();
  const size_t segments = closed ? n : n - 1;
  const float hw = width * 0.5f;
  const Affine2D m = useWorldSpace ? Affine2D{} : transform().LocalToWorld();

  std::vector<Vec2> normal(segments);
  for (size_t i = 0; i < segments; ++i) normal[i] = Perp((p[(i + 1) % n] - p[i]).Normalized());

  // Offset of each point for the segment before (in) and after (out) it; equal when mitred.
  std::vector<Vec2> offIn(n), offOut(n);
  std::vector<bool> bevel(n, false);
  for (size_t j = 0; j < n; ++j) {
    const bool hasPrev = closed || j > 0, hasNext = closed || j + 1 < n;
    // The modulo gives point 0 of a loop the closing segment as its predecessor.
    const Vec2 nPrev = hasPrev ? normal[(j + segments - 1) % segments] : Vec2{};
    const Vec2 nNext = hasNext ? normal[j % segments] : Vec2{};
    if (!hasPrev || !hasNext) {
      offIn[j] = offOut[j] = (hasPrev ? nPrev : nNext) * hw;
      continue;
    }
    const Vec2 mid = (nPrev + nNext).Normalized();
    const float cosHalf = Vec2::Dot(mid, nNext);
    // The mitre is hw / cosHalf long. A right-angle turn has cosHalf of about 0.707 and so reaches
    // 1.41 half-widths; at 0.25 or less it would reach 4 or more.
    if (cosHalf > 1.0f / kMiterLimit) {
      offIn[j] = offOut[j] = mid * (hw / cosHalf);
    } else {
      offIn[j] = nPrev * hw;
      offOut[j] = nNext * hw;
      bevel[j] = true;
    }
  }

  auto world = [&m](Vec2 v) { return m.Apply(v).xy(); };
  for (size_t i = 0; i < segments; ++i) {
    const size_t a = i, b = (i + 1) % n;
    const Vec2 quad[4] = {world(p[a] + offOut[a]), world(p[b] + offIn[b]), world(p[b] - offIn[b]),
                          world(p[a] - offOut[a])};
    list.AddPolygon(quad, 4, color);
  }
  for (size_t j = 0; j < n; ++j) {
    if (!bevel[j]) continue;
    const Vec2 dPrev = p[j] - p[(j + n - 1) % n], dNext = p[(j + 1) % n] - p[j];
    // Normals point to the left of travel, so a left turn (positive cross product) has its gap on
    // the negative side.
    const float side = Cross(dPrev, dNext) > 0 ? -1.0f : 1.0f;  // the outer side of the turn
    const Vec2 tri[3] = {world(p[j]), world(p[j] + offIn[j] * side), world(p[j] + offOut[j] * side)};
    list.AddPolygon(tri, 3, color);
  }
}

}  // namespace engine
