/*
 * Turns a polygon collider's path into convex shapes for its physics body. BuildShapes shifts the
 * stored points by the offset, maps them into body space and gives them to ConvexPieces, which
 * returns the whole path or triangles cut from it; each piece then goes to the sink. SetPoints
 * only stores the path and marks the shape dirty.
 */
#include "engine/physics/PolygonCollider2D.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Positive when a, b, c turn left, zero when they lie on one line: (0,0), (1,0), (1,1) gives 1.
float Cross(Vec2 a, Vec2 b, Vec2 c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); }

float SignedArea(const std::vector<Vec2>& p) {
  float a = 0;
  for (size_t i = 0, n = p.size(); i < n; ++i) {
    const Vec2 u = p[i], v = p[(i + 1) % n];
    a += u.x * v.y - v.x * u.y;
  }
  return a * 0.5f;
}

bool IsConvex(const std::vector<Vec2>& p) {
  const size_t n = p.size();
  int sign = 0;
  for (size_t i = 0; i < n; ++i) {
    float c = Cross(p[i], p[(i + 1) % n], p[(i + 2) % n]);
    int s = c > 0 ? 1 : (c < 0 ? -1 : 0);
    if (s == 0) continue;
    if (sign == 0) sign = s;
    else if (s != sign) return false;
  }
  return true;
}

bool InTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
  // Points on an edge count as inside, so a corner touching the candidate ear also blocks the cut.
  return Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0;
}
}  // namespace

void PolygonCollider2D::SetPoints(std::vector<Vec2> points) {
  points_ = std::move(points);
  MarkShapeDirty();
}

std::vector<std::vector<Vec2>> PolygonCollider2D::ConvexPieces(const std::vector<Vec2>& polygon) {
  std::vector<std::vector<Vec2>> out;
  if (polygon.size() < 3) return out;
  std::vector<Vec2> p = polygon;
  // A mirroring transform reverses the winding, and the ear test below takes a positive cross
  // product to mean a convex corner.
  if (SignedArea(p) < 0) std::reverse(p.begin(), p.end());
  if (p.size() <= 8 && IsConvex(p)) {
    out.push_back(p);
    return out;
  }
  // Ear clipping on a counter-clockwise path.
  std::vector<size_t> idx(p.size());
  for (size_t i = 0; i < idx.size(); ++i) idx[i] = i;
  size_t guard = 0;
  while (idx.size() > 3 && guard < 4 * polygon.size() * polygon.size()) {
    ++guard;
    bool clipped = false;
    for (size_t i = 0, n = idx.size(); i < n; ++i) {
      const Vec2 a = p[idx[(i + n - 1) % n]], b = p[idx[i]], c = p[idx[(i + 1) % n]];
      if (Cross(a, b, c) <= 0) continue;  // reflex or flat corner
      bool empty = true;
      for (size_t j = 0; j < n && empty; ++j) {
        if (j == i || j == (i + n - 1) % n || j == (i + 1) % n) continue;
        if (InTriangle(p[idx[j]], a, b, c)) empty = false;
      }
      if (!empty) continue;
      out.push_back({a, b, c});
      idx.erase(idx.begin() + long(i));
      clipped = true;
      break;
    }
    // Each clip removes one corner, so a pentagon needs two clips before its last triangle is
    // added below.
    if (!clipped) break;  // not a simple polygon: keep what was cut
  }
  if (idx.size() == 3 && Cross(p[idx[0]], p[idx[1]], p[idx[2]]) > 0) out.push_back({p[idx[0]], p[idx[1]], p[idx[2]]});
  return out;
}

void PolygonCollider2D::BuildShapes(const Affine2D& toBody, ShapeSink& sink) const {
  std::vector<Vec2> placed;
  placed.reserve(points_.size());
  for (Vec2 q : points_) placed.push_back(toBody.Apply(Vec3(q + offset())).xy());
  for (auto& piece : ConvexPieces(placed)) sink.Polygon(piece.data(), int(piece.size()));
}

}  // namespace engine

STORYBET_REGISTER_COMPONENT(engine::PolygonCollider2D, "PolygonCollider2D")
