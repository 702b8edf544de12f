#pragma once
// The moment a held prop leaves a thrower's hand (the "Throw" event of "Pick_Up"): it is put back
// under the stage, keeping where it is in the world, given a body that collides continuously (a
// fast small prop would pass through what it should hit) and launched by one force.
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/Rigidbody2D.h"

class ThrownProp {
 public:
  /// Launches `prop` from where it is with `force` (the default force mode) and plays the throw's
  /// "Characters/Hit" at 0.8. Returns its body.
  static engine::Rigidbody2D* Launch(engine::Object& prop, engine::Object& stage, engine::Vec2 force);
};
