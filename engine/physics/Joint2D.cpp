/*
 * Handles what all joint types share: registration with the physics world and link settings, whose
 * setters mark the joint dirty.
 */
#include "engine/physics/Joint2D.h"

#include "engine/core/Object.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

Joint2D::~Joint2D() {
  if (physics_) physics_->RemoveJoint(*this);
}

void Joint2D::OnEnable() {
  // A body filled in through the described fields bypasses SetConnectedBody, so its presence is
  // recorded here.
  if (connectedBody_) connectedAssigned_ = true;
  world()->System<PhysicsWorld>().AddJoint(*this);
}

void Joint2D::OnDisable() {
  if (physics_) physics_->RemoveJoint(*this);
}

void Joint2D::SetConnectedBody(Rigidbody2D* body) {
  connectedBody_ = Ref<Rigidbody2D>(body);
  // Passing null clears the flag, which makes an empty reference mean the world.
  connectedAssigned_ = body != nullptr;
  dirty_ = true;
}

void Joint2D::SetEnableCollision(bool on) { enableCollision_ = on; dirty_ = true; }
void Joint2D::SetAnchor(Vec2 a) { anchor_ = a; dirty_ = true; }
void Joint2D::SetConnectedAnchor(Vec2 a) { connectedAnchor_ = a; autoConfigureConnectedAnchor_ = false; dirty_ = true; }
void Joint2D::SetAutoConfigureConnectedAnchor(bool on) { autoConfigureConnectedAnchor_ = on; dirty_ = true; }

// Looks only at the own object, not its ancestors.
Rigidbody2D* Joint2D::attachedRigidbody() const { return object() ? object()->GetComponent<Rigidbody2D>() : nullptr; }

}  // namespace engine
