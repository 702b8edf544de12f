#pragma once
// What a contact or trigger hook is told about the other side.
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class Object;
class Component;

struct Collision2D {
  Ref<Object> otherObject;     ///< the object carrying the other collider
  Ref<Component> otherCollider;
  Ref<Object> otherBodyObject; ///< the object of the other collider's body (itself when it has no body)
  Ref<Component> collider;     ///< this side's collider
  Vec2 point{};                ///< a world contact point (zero for triggers)
  Vec2 normal{};               ///< from this side towards the other
  Vec2 relativeVelocity{};
  /// The other side as it was when the event was made: these stay readable when the other object
  /// was destroyed meanwhile (its Refs above then read empty).
  std::string otherName;
  std::string otherTag;
  int otherInstanceId = 0;     ///< the other collider's object instance id
  int otherLayer = 0;
};

}  // namespace engine
