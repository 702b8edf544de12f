#pragma once
// An open chain of two-sided segments through `points` (object space, moved by the offset).
// Edges have no inside: they collide with other shapes, not with other edges.
#include <vector>

#include "engine/physics/Collider2D.h"

namespace engine {

class EdgeCollider2D : public Collider2D {
 public:
  template <class Self>
  static void DescribeFields(FieldList<Self>& f) {
    Collider2D::DescribeFields(f);
    f.Add("points", &EdgeCollider2D::points_);
  }
  const std::vector<Vec2>& points() const { return points_; }
  void SetPoints(std::vector<Vec2> points);
  void BuildShapes(const Affine2D& toBody, ShapeSink& sink) const override;

 private:
  std::vector<Vec2> points_{{-0.5f, 0.0f}, {0.5f, 0.0f}};
};

}  // namespace engine
