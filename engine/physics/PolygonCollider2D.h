#pragma once
// A simple polygon (one closed path, no self-crossings) in the object's space, moved by the
// offset. A convex path of up to 8 points is one shape; any other is cut into triangles.
#include <vector>

#include "engine/physics/Collider2D.h"

namespace engine {

class PolygonCollider2D : public Collider2D {
 public:
  template <class Self>
  static void DescribeFields(FieldList<Self>& f) {
    Collider2D::DescribeFields(f);
    f.Add("points", &PolygonCollider2D::points_);
  }
  const std::vector<Vec2>& points() const { return points_; }
  void SetPoints(std::vector<Vec2> points);
  void BuildShapes(const Affine2D& toBody, ShapeSink& sink) const override;

  /// Splits a simple polygon into convex pieces of at most 8 points (triangles unless it is convex
  /// already). Exposed for tests.
  static std::vector<std::vector<Vec2>> ConvexPieces(const std::vector<Vec2>& polygon);

 private:
  std::vector<Vec2> points_{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
};

}  // namespace engine
