/*
 * Gives game code a handle on a Box2D body. Enabling registers the component with PhysicsWorld,
 * and disabling or destroying it removes it again. While body_ is null, setters keep their values
 * in fields and getters read those fields or the transform; once it exists, calls go to the native
 * body, with type, constraint and mass changes routed through the world's Impl. Angles are degrees
 * here and radians in Box2D.
 */
#include "engine/physics/Rigidbody2D.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

Rigidbody2D::~Rigidbody2D() {
  if (physics_) physics_->RemoveBody(*this);
}

void Rigidbody2D::OnEnable() { world()->System<PhysicsWorld>().AddBody(*this); }

void Rigidbody2D::OnDisable() {
  if (physics_) physics_->RemoveBody(*this);
}

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
  if (type == bodyType_) return;
  bodyType_ = type;
  if (body_) physics_->impl_->ApplyBodyType(*this);
}

void Rigidbody2D::SetGravityScale(float scale) {
  gravityScale_ = scale;
  if (body_) {
    body_->SetGravityScale(scale);
    // Box2D does not integrate sleeping bodies, so without this a resting body would ignore the
    // new scale until something else woke it.
    body_->SetAwake(true);
  }
}

void Rigidbody2D::SetConstraints(RigidbodyConstraints2D c) {
  if (c == constraints_) return;
  constraints_ = c;
  if (body_) physics_->impl_->ApplyBodyType(*this);
}

void Rigidbody2D::SetFreezeRotation(bool freeze) {
  const int bit = int(RigidbodyConstraints2D::FreezeRotation);
  // Only the rotation bit changes; frozen position axes stay as they were.
  SetConstraints(RigidbodyConstraints2D(freeze ? (int(constraints_) | bit) : (int(constraints_) & ~bit)));
}

void Rigidbody2D::SetDrag(float d) {
  // Negative damping would speed the body up, so -1 is stored as 0.
  drag_ = std::max(0.0f, d);
  if (body_) body_->SetLinearDamping(drag_);
}

void Rigidbody2D::SetAngularDrag(float d) {
  angularDrag_ = std::max(0.0f, d);
  if (body_) body_->SetAngularDamping(angularDrag_);
}

void Rigidbody2D::SetCollisionDetectionMode(CollisionDetectionMode2D mode) {
  collisionDetection_ = mode;
  if (body_) body_->SetBullet(mode == CollisionDetectionMode2D::Continuous);
}

float Rigidbody2D::mass() const {
  if (!body_) return mass_;
  // Box2D gives mass only to dynamic bodies, so others report 0 here even though mass_ keeps the
  // set value.
  return body_->GetType() == b2_dynamicBody ? body_->GetMass() : 0.0f;
}

void Rigidbody2D::SetMass(float mass) {
  // The floor keeps the mass above zero, as its inverse is used by the solver. An explicit mass
  // also switches automatic mass off.
  mass_ = std::max(mass, 1e-6f);
  useAutoMass_ = false;
  if (body_) physics_->impl_->ApplyMass(*this);
}

void Rigidbody2D::SetUseAutoMass(bool on) {
  useAutoMass_ = on;
  if (body_) physics_->impl_->ApplyMass(*this);
}

float Rigidbody2D::inertia() const {
  if (!body_ || body_->GetType() != b2_dynamicBody) return 0.0f;
  const b2Vec2 c = body_->GetLocalCenter();
  // Box2D reports inertia about the body's origin; subtracting mass times squared distance moves
  // it to the centre of mass. With mass 2, centre (3,0) and reported inertia 20, the result is 20
  // - 2 * 9 = 2.
  return body_->GetInertia() - body_->GetMass() * b2Dot(c, c);
}

Vec2 Rigidbody2D::worldCenterOfMass() const {
  return body_ ? FromB2(body_->GetWorldCenter()) : transform().position().xy();
}

Vec2 Rigidbody2D::velocity() const { return body_ ? FromB2(body_->GetLinearVelocity()) : pendingVelocity_; }

void Rigidbody2D::SetVelocity(Vec2 v) {
  if (!body_) {
    pendingVelocity_ = v;
    return;
  }
  if (body_->GetType() == b2_staticBody) return;
  if (bodyType_ == RigidbodyType2D::Dynamic && body_->GetType() == b2_kinematicBody) return;  // held still
  // The frozen part of the velocity is dropped and the rest kept: with X frozen, (3,4) becomes
  // (0,4).
  if (HasFlag(constraints_, RigidbodyConstraints2D::FreezePositionX)) v.x = 0;
  if (HasFlag(constraints_, RigidbodyConstraints2D::FreezePositionY)) v.y = 0;
  body_->SetLinearVelocity(ToB2(v));
  body_->SetAwake(true);
}

float Rigidbody2D::angularVelocity() const {
  return body_ ? body_->GetAngularVelocity() * kRad2Deg : pendingAngularVelocity_;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
  if (!body_) {
    pendingAngularVelocity_ = degreesPerSecond;
    return;
  }
  if (body_->GetType() == b2_staticBody || freezeRotation()) return;
  if (bodyType_ == RigidbodyType2D::Dynamic && body_->GetType() == b2_kinematicBody) return;
  body_->SetAngularVelocity(degreesPerSecond * kDeg2Rad);
  body_->SetAwake(true);
}

void Rigidbody2D::AddForce(Vec2 force, ForceMode2D mode) {
  // Unlike a velocity, a force given before the body exists is lost, not stored. A force acts over
  // the next step while an impulse changes velocity at once: on mass 2 with a 0.02 s step and no
  // drag, force 10 adds 0.1 and impulse 10 adds 5.
  if (!body_ || body_->GetType() != b2_dynamicBody) return;
  if (mode == ForceMode2D::Impulse) body_->ApplyLinearImpulseToCenter(ToB2(force), true);
  else body_->ApplyForceToCenter(ToB2(force), true);
}

void Rigidbody2D::AddForceAtPosition(Vec2 force, Vec2 worldPoint, ForceMode2D mode) {
  if (!body_ || body_->GetType() != b2_dynamicBody) return;
  // A point away from the centre of mass also changes the spin, unless rotation is fixed.
  if (mode == ForceMode2D::Impulse) body_->ApplyLinearImpulse(ToB2(force), ToB2(worldPoint), true);
  else body_->ApplyForce(ToB2(force), ToB2(worldPoint), true);
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
  if (!body_ || body_->GetType() != b2_dynamicBody) return;
  if (mode == ForceMode2D::Impulse) body_->ApplyAngularImpulse(torque, true);
  else body_->ApplyTorque(torque, true);
}

Vec2 Rigidbody2D::position() const { return body_ ? FromB2(body_->GetPosition()) : transform().position().xy(); }

// Box2D does not wrap its angle, so a body that has made two full turns from zero reads 720.
float Rigidbody2D::rotation() const { return body_ ? body_->GetAngle() * kRad2Deg : transform().rotation(); }

bool Rigidbody2D::IsSleeping() const { return !body_ || !body_->IsAwake(); }

void Rigidbody2D::WakeUp() {
  if (body_) body_->SetAwake(true);
}

void Rigidbody2D::Sleep() {
  // Putting a Box2D body to sleep also zeroes its velocities and clears its pending forces.
  if (body_) body_->SetAwake(false);
}

std::vector<Collider2D*> Rigidbody2D::GetAttachedColliders() const {
  std::vector<Collider2D*> out;
  if (!physics_ || !body_) return out;
  // Walks every collider registered in the world and matches on the native body, so one that is
  // not yet attached to it is left out.
  for (Collider2D* c : physics_->impl_->colliders)
    if (c->host_ == body_) out.push_back(c);
  return out;
}

}  // namespace engine

STORYBET_REGISTER_COMPONENT(engine::Rigidbody2D, "Rigidbody2D")
