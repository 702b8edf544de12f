#pragma once
// A polyline of one colour and width through points that may change every frame (ropes, beams,
// aiming lines). Corners are mitred; very sharp ones are bevelled.
#include <vector>

#include "engine/anim/ColorTarget.h"
#include "engine/render/Renderer.h"

namespace engine {

class LineRenderer : public Renderer, public ColorTarget {
 public:
  /// The points, in world units (useWorldSpace) or in the object's local space.
  std::vector<Vec3> points;
  /// Full width in world units (local units when not in world space).
  float width = 0.1f;
  Color color = Color::White();
  bool useWorldSpace = true;
  /// Joins the last point back to the first.
  bool loop = false;

  template <class Self>
  static void DescribeFields(FieldList<Self>& f) {
    Renderer::DescribeFields(f);
    f.Add("points", &LineRenderer::points);
    f.Add("width", &LineRenderer::width);
    f.Add("color", &LineRenderer::color);
    f.Add("useWorldSpace", &LineRenderer::useWorldSpace);
    f.Add("loop", &LineRenderer::loop);
  }

  int positionCount() const { return int(points.size()); }
  /// Grows (with copies of the last point, or the origin) or shrinks the point list.
  void SetPositionCount(int count);
  void SetPosition(int index, Vec3 p);
  Vec3 GetPosition(int index) const;
  void SetPositions(std::vector<Vec3> p) { points = std::move(p); }

  // ---- colour (ColorTarget): what an animated colour or alpha writes
  Color GetColor() const override { return color; }
  void SetColor(const Color& c) override { color = c; }

  void Draw(DrawList& list) override;
};

}  // namespace engine
