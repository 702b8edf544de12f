/*
 * Ties a collider to its physics world and answers questions about it. Enabling registers it and
 * disabling removes it, while the setters only store a changed value and mark the shape dirty,
 * leaving the existing fixtures alone.
 */
#include "engine/physics/Collider2D.h"

#include "engine/core/Object.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

Collider2D::~Collider2D() {
  // Covers destruction while still registered, so the world keeps no pointer to a dead collider.
  if (physics_) physics_->RemoveCollider(*this);
}

void Collider2D::OnEnable() { world()->System<PhysicsWorld>().AddCollider(*this); }

void Collider2D::OnDisable() {
  if (physics_) physics_->RemoveCollider(*this);
}

void Collider2D::SetIsTrigger(bool trigger) {
  if (trigger == isTrigger_) return;
  isTrigger_ = trigger;
  shapeDirty_ = true;
}

void Collider2D::SetOffset(Vec2 offset) {
  if (offset == offset_) return;
  offset_ = offset;
  shapeDirty_ = true;
}

void Collider2D::SetDensity(float density) {
  if (density == density_) return;
  density_ = density;
  shapeDirty_ = true;
}

void Collider2D::SetMaterial(const PhysicsMaterial2D& m) {
  if (m == material_) return;
  material_ = m;
  shapeDirty_ = true;
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
  if (!object()) return nullptr;
  // Starts at the own object, so its body wins over an ancestor's. Whether the body is enabled is
  // not tested here.
  for (Object* o = object(); o; o = o->parent())
    if (auto* rb = o->GetComponent<Rigidbody2D>()) return rb;
  return nullptr;
}

bool Collider2D::OverlapPoint(Vec2 worldPoint) const {
  // One hit among the pieces is enough; without fixtures the answer is false.
  for (b2Fixture* f : fixtures_)
    if (f->TestPoint(ToB2(worldPoint))) return true;
  return false;
}

bool Collider2D::IsTouching(const Collider2D& other) const {
  return physics_ && physics_->AreTouching(*this, other);
}

bool Collider2D::IsTouchingLayers(uint32_t layerMask) const {
  return physics_ && physics_->IsTouchingLayers(*this, layerMask);
}

}  // namespace engine
