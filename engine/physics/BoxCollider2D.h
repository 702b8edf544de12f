#pragma once
// A rectangle of `size` centred on the offset, in the object's space.
#include "engine/physics/Collider2D.h"

namespace engine {

class BoxCollider2D : public Collider2D {
 public:
  template <class Self>
  static void DescribeFields(FieldList<Self>& f) {
    Collider2D::DescribeFields(f);
    f.Add("size", &BoxCollider2D::size_);
  }
  Vec2 size() const { return size_; }
  void SetSize(Vec2 size);
  void BuildShapes(const Affine2D& toBody, ShapeSink& sink) const override;

 private:
  Vec2 size_{1, 1};
};

}  // namespace engine
