#pragma once
// A circle of `radius` around the offset. Under a non-uniform scale the radius follows the larger
// of the two axis scales.
#include "engine/physics/Collider2D.h"

namespace engine {

class CircleCollider2D : public Collider2D {
 public:
  template <class Self>
  static void DescribeFields(FieldList<Self>& f) {
    Collider2D::DescribeFields(f);
    f.Add("radius", &CircleCollider2D::radius_);
  }
  float radius() const { return radius_; }
  void SetRadius(float radius);
  void BuildShapes(const Affine2D& toBody, ShapeSink& sink) const override;

 private:
  float radius_ = 0.5f;
};

}  // namespace engine
