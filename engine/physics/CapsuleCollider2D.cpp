#include "engine/physics/CapsuleCollider2D.h"

#include <algorithm>
#include <cmath>

namespace engine {

void CapsuleCollider2D::SetSize(Vec2 size) {
  if (size == size_) return;
  size_ = size;
  MarkShapeDirty();
}

void CapsuleCollider2D::SetDirection(CapsuleDirection2D d) {
  if (d == direction_) return;
  direction_ = d;
  MarkShapeDirty();
}

void CapsuleCollider2D::BuildShapes(const Affine2D& toBody, ShapeSink& sink) const {
  // Work in the body frame with the object's axes, each scaled by its own factor, so that the
  // round ends stay round under a non-uniform scale.
  const Vec2 ax{toBody.a, toBody.b}, ay{toBody.c, toBody.d};
  const float sx = ax.Length(), sy = ay.Length();
  const Vec2 ux = ax.Normalized(), uy = ay.Normalized();
  const Vec2 center = toBody.Apply(Vec3(offset())).xy();
  const float w = std::fabs(size_.x) * sx, h = std::fabs(size_.y) * sy;
  const bool vertical = direction_ == CapsuleDirection2D::Vertical;
  const float across = vertical ? w : h, along = vertical ? h : w;
  const Vec2 axis = vertical ? uy : ux, side = vertical ? ux : uy;
  const float r = across * 0.5f;
  const float half = along * 0.5f - r;
  if (half <= 1e-4f) {
    sink.Circle(center, std::max(across, along) * 0.5f);
    return;
  }
  const Vec2 a = center + axis * half, b = center - axis * half;
  sink.Circle(a, r);
  sink.Circle(b, r);
  const Vec2 pts[4] = {b - side * r, b + side * r, a + side * r, a - side * r};
  sink.Polygon(pts, 4);
}

}  // namespace engine

STORYBET_REGISTER_COMPONENT(engine::CapsuleCollider2D, "CapsuleCollider2D")
