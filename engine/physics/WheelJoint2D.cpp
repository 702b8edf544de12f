/*
 * Turns the motor and suspension settings into a live Box2D wheel joint and reads its motion back.
 * CreateNative fixes the axis and the choice between a spring and a rigid mount; later motor
 * changes go straight to the running joint through Apply, while SetSuspension only marks it dirty.
 * Settings and results are in degrees and Box2D works in radians, so angles and speeds convert at
 * this border.
 */
#include "engine/physics/WheelJoint2D.h"

#include <cmath>

#include <box2d/box2d.h>

#include "engine/core/Object.h"

namespace engine {

b2Joint* WheelJoint2D::CreateNative(b2World& world, const Frame& f) {
  b2WheelJointDef def;
  def.bodyA = f.own;
  def.bodyB = f.other;
  def.localAnchorA = f.own->GetLocalPoint(b2Vec2(f.ownAnchor.x, f.ownAnchor.y));
  def.localAnchorB = f.other->GetLocalPoint(b2Vec2(f.otherAnchor.x, f.otherAnchor.y));
  // The axis is given in the chassis object's space, so it follows that object's flips.
  const float a = suspension_.angle * kDeg2Rad;
  Vec2 axis = f.ownObject->transform().LocalToWorld().ApplyVector({std::cos(a), std::sin(a)}).Normalized();
  // A zero scale can collapse the axis; world up then stands in, since the joint needs a
  // direction.
  if (axis == Vec2{}) axis = {0, 1};
  def.localAxisA = f.own->GetLocalVector(b2Vec2(axis.x, axis.y));
  def.collideConnected = f.collide;
  def.enableMotor = useMotor_;
  def.motorSpeed = motor_.motorSpeed * kDeg2Rad;
  def.maxMotorTorque = motor_.maxMotorTorque;
  if (suspension_.frequency > 0) {
    // Stiffness depends on the bodies' masses: at 2 Hz an effective mass of 1 kg gives (2 * pi *
    // 2)^2, about 158 N per unit.
    b2LinearStiffness(def.stiffness, def.damping, suspension_.frequency, suspension_.dampingRatio, f.own, f.other);
  } else {
    def.enableLimit = true;  // no spring: hold the wheel at its anchor
    def.lowerTranslation = def.upperTranslation = 0;
  }
  return world.CreateJoint(&def);
}

// Recomputes the spring from the bodies' present masses, which may have changed since the joint
// was made; a rigid mount has no spring to update.
void WheelJoint2D::Refresh() {
  auto* j = static_cast<b2WheelJoint*>(native());
  if (!j || suspension_.frequency <= 0) return;
  float stiffness = 0, damping = 0;
  b2LinearStiffness(stiffness, damping, suspension_.frequency, suspension_.dampingRatio, j->GetBodyA(), j->GetBodyB());
  if (stiffness != j->GetStiffness() || damping != j->GetDamping()) {
    j->SetStiffness(stiffness);
    j->SetDamping(damping);
  }
}

void WheelJoint2D::Apply() {
  auto* j = static_cast<b2WheelJoint*>(native());
  if (!j) return;
  j->EnableMotor(useMotor_);
  j->SetMotorSpeed(motor_.motorSpeed * kDeg2Rad);
  j->SetMaxMotorTorque(motor_.maxMotorTorque);
  // A sleeping body would not respond to the motor, so both are woken.
  j->GetBodyA()->SetAwake(true);
  j->GetBodyB()->SetAwake(true);
}

void WheelJoint2D::SetUseMotor(bool on) { useMotor_ = on; Apply(); }
void WheelJoint2D::SetMotor(const JointMotor2D& m) { motor_ = m; Apply(); }
void WheelJoint2D::SetSuspension(const JointSuspension2D& s) { suspension_ = s; MarkDirty(); }

float WheelJoint2D::jointSpeed() const {
  auto* j = static_cast<b2WheelJoint*>(native());
  return j ? j->GetJointAngularSpeed() * kRad2Deg : 0.0f;
}

float WheelJoint2D::jointTranslation() const {
  auto* j = static_cast<b2WheelJoint*>(native());
  return j ? j->GetJointTranslation() : 0.0f;
}

}  // namespace engine

STORYBET_REGISTER_COMPONENT(engine::WheelJoint2D, "WheelJoint2D")
