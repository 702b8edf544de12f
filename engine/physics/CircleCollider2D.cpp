/*
 * Places one circle in the body's frame, scaled by the longer transformed axis.
 */
#include "engine/physics/CircleCollider2D.h"

#include <algorithm>
#include <cmath>

namespace engine {

void CircleCollider2D::SetRadius(float radius) {
  if (radius == radius_) return;
  radius_ = radius;
  MarkShapeDirty();
}

void CircleCollider2D::BuildShapes(const Affine2D& toBody, ShapeSink& sink) const {
  // Axis lengths ignore rotation and flips: scales 2 and -3 turn radius 0.5 into 1.5.
  const float sx = std::hypot(toBody.a, toBody.b), sy = std::hypot(toBody.c, toBody.d);
  sink.Circle(toBody.Apply(Vec3(offset())).xy(), radius_ * std::max(sx, sy));
}

}  // namespace engine

STORYBET_REGISTER_COMPONENT(engine::CircleCollider2D, "CircleCollider2D")
