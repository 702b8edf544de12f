#pragma once
// Surface of a collider: friction and bounciness. Two touching colliders mix as Box2D does:
// friction sqrt(a * b), bounciness max(a, b).
#include "engine/core/Registry.h"

namespace engine {

struct PhysicsMaterial2D {
  float friction = 0.4f;
  /// 0: no bounce; 1: keeps the speed (above 1 unit per second of approach).
  float bounciness = 0.0f;

  template <class Self>
  static void DescribeFields(FieldList<Self>& f) {
    f.Add("friction", &PhysicsMaterial2D::friction);
    f.Add("bounciness", &PhysicsMaterial2D::bounciness);
  }
  bool operator==(const PhysicsMaterial2D&) const = default;
};

}  // namespace engine
