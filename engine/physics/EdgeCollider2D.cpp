/*
 * Emits one edge per pair of neighbouring points, both shifted by the offset before the transform.
 */
#include "engine/physics/EdgeCollider2D.h"

namespace engine {

void EdgeCollider2D::SetPoints(std::vector<Vec2> points) {
  points_ = std::move(points);
  MarkShapeDirty();
}

void EdgeCollider2D::BuildShapes(const Affine2D& toBody, ShapeSink& sink) const {
  // Starting at 1 means zero or one point yields no edges.
  for (size_t i = 1; i < points_.size(); ++i)
    sink.Edge(toBody.Apply(Vec3(points_[i - 1] + offset())).xy(), toBody.Apply(Vec3(points_[i] + offset())).xy());
}

}  // namespace engine

STORYBET_REGISTER_COMPONENT(engine::EdgeCollider2D, "EdgeCollider2D")
