/*
 * Turns the size and offset into one four-point polygon in the body's frame.
 */
#include "engine/physics/BoxCollider2D.h"

namespace engine {

void BoxCollider2D::SetSize(Vec2 size) {
  if (size == size_) return;
  size_ = size;
  MarkShapeDirty();
}

void BoxCollider2D::BuildShapes(const Affine2D& toBody, ShapeSink& sink) const {
  const Vec2 h = size_ * 0.5f, o = offset();
  Vec2 pts[4];
  const Vec2 corners[4] = {{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}};
  // Each corner is mapped separately, so rotation and flips carry over; size (2, 1) gives corners
  // at ±1, ±0.5 around the offset.
  for (int i = 0; i < 4; ++i) pts[i] = toBody.Apply(Vec3(o + corners[i])).xy();
  sink.Polygon(pts, 4);
}

}  // namespace engine

STORYBET_REGISTER_COMPONENT(engine::BoxCollider2D, "BoxCollider2D")
