/*
 * Builds a Box2D revolute joint and keeps its motor and limits matched to the stored settings.
 * Settings are in degrees and Box2D works in radians, so values are converted on the way in and
 * again when angle or speed is read back.
 */
#include "engine/physics/HingeJoint2D.h"

#include <algorithm>

#include <box2d/box2d.h>

namespace engine {

b2Joint* HingeJoint2D::CreateNative(b2World& world, const Frame& f) {
  b2RevoluteJointDef def;
  // The connected body is A and the own body B, which makes the angle and motor speed those of the
  // own body relative to the other.
  def.bodyA = f.other;
  def.bodyB = f.own;
  def.localAnchorA = f.other->GetLocalPoint(b2Vec2(f.otherAnchor.x, f.otherAnchor.y));
  def.localAnchorB = f.own->GetLocalPoint(b2Vec2(f.ownAnchor.x, f.ownAnchor.y));
  def.referenceAngle = f.own->GetAngle() - f.other->GetAngle();
  def.collideConnected = f.collide;
  def.enableMotor = useMotor_;
  def.motorSpeed = motor_.motorSpeed * kDeg2Rad;
  def.maxMotorTorque = motor_.maxMotorTorque;
  def.enableLimit = useLimits_;
  // Box2D needs lower <= upper, so limits given as 90 and -30 become -30 to 90.
  def.lowerAngle = std::min(limits_.min, limits_.max) * kDeg2Rad;
  def.upperAngle = std::max(limits_.min, limits_.max) * kDeg2Rad;
  return world.CreateJoint(&def);
}

void HingeJoint2D::Apply() {
  auto* j = static_cast<b2RevoluteJoint*>(native());
  // Without a live joint the setters' values just stay in the fields, where CreateNative picks
  // them up.
  if (!j) return;
  j->EnableMotor(useMotor_);
  j->SetMotorSpeed(motor_.motorSpeed * kDeg2Rad);
  j->SetMaxMotorTorque(motor_.maxMotorTorque);
  j->EnableLimit(useLimits_);
  j->SetLimits(std::min(limits_.min, limits_.max) * kDeg2Rad, std::max(limits_.min, limits_.max) * kDeg2Rad);
  // A sleeping body would not react to the new motor or limits.
  j->GetBodyA()->SetAwake(true);
  j->GetBodyB()->SetAwake(true);
}

void HingeJoint2D::SetUseMotor(bool on) { useMotor_ = on; Apply(); }
void HingeJoint2D::SetMotor(const JointMotor2D& m) { motor_ = m; Apply(); }
void HingeJoint2D::SetUseLimits(bool on) { useLimits_ = on; Apply(); }
void HingeJoint2D::SetLimits(const JointAngleLimits2D& l) { limits_ = l; Apply(); }

float HingeJoint2D::jointAngle() const {
  auto* j = static_cast<b2RevoluteJoint*>(native());
  return j ? j->GetJointAngle() * kRad2Deg : 0.0f;
}

float HingeJoint2D::jointSpeed() const {
  auto* j = static_cast<b2RevoluteJoint*>(native());
  return j ? j->GetJointSpeed() * kRad2Deg : 0.0f;
}

}  // namespace engine

STORYBET_REGISTER_COMPONENT(engine::HingeJoint2D, "HingeJoint2D")
