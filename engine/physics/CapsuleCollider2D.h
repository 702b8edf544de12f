#pragma once
// A capsule fitting the rectangle `size` around the offset: along y (Vertical) or x (Horizontal),
// with round ends whose diameter is the other side. When the long side is not the long one, it is
// a circle of the larger side's diameter. Under scale, each side follows its own axis' scale.
#include "engine/core/Registry.h"
#include "engine/physics/Collider2D.h"

namespace engine {

enum class CapsuleDirection2D { Vertical = 0, Horizontal = 1 };
STORYBET_ENUM_RANGE(CapsuleDirection2D, Vertical, Horizontal)

class CapsuleCollider2D : public Collider2D {
 public:
  template <class Self>
  static void DescribeFields(FieldList<Self>& f) {
    Collider2D::DescribeFields(f);
    f.Add("size", &CapsuleCollider2D::size_);
    f.Add("direction", &CapsuleCollider2D::direction_);
  }
  Vec2 size() const { return size_; }
  void SetSize(Vec2 size);
  CapsuleDirection2D direction() const { return direction_; }
  void SetDirection(CapsuleDirection2D d);
  void BuildShapes(const Affine2D& toBody, ShapeSink& sink) const override;

 private:
  Vec2 size_{0.5f, 1.0f};
  CapsuleDirection2D direction_ = CapsuleDirection2D::Vertical;
};

}  // namespace engine
