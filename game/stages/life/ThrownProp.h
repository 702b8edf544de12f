#pragma once
// The moment a held prop leaves a thrower's hand (the "Throw" event of "Pick_Up"): it is put back
// under the stage, keeping where it is in the world, given a body that collides continuously (a
// fast small prop would pass through what it should hit) and launched by one force. What it is
// thrown at reports the hit through its contact relay.
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/actors/ObjectCollison.h"

class ThrownProp {
 public:
  /// Launches `prop` from where it is with `force` (the default force mode) and plays the throw's
  /// "Characters/Hit" at 0.8. Returns its body.
  static engine::Rigidbody2D* Launch(engine::Object& prop, engine::Object& stage, engine::Vec2 force);
  /// `onHit` runs at each tagged touch of `target` while `owner` lives, after any handler `target`
  /// already had.
  static void WhenHit(ObjectCollison& target, engine::Component& owner, std::function<void()> onHit);
};
