/*
 * Welds two bodies at their current relative angle and keeps an optional angular spring in step
 * with their inertia.
 */
#include "engine/physics/FixedJoint2D.h"

#include <box2d/box2d.h>

namespace engine {

b2Joint* FixedJoint2D::CreateNative(b2World& world, const Frame& f) {
  b2WeldJointDef def;
  def.bodyA = f.other;
  def.bodyB = f.own;
  def.localAnchorA = f.other->GetLocalPoint(b2Vec2(f.otherAnchor.x, f.otherAnchor.y));
  def.localAnchorB = f.own->GetLocalPoint(b2Vec2(f.ownAnchor.x, f.ownAnchor.y));
  // Makes the present angle the rest angle, so the joint does not twist the bodies when created.
  def.referenceAngle = f.own->GetAngle() - f.other->GetAngle();
  def.collideConnected = f.collide;
  // Left at zero stiffness, the weld is rigid.
  if (frequency_ > 0) b2AngularStiffness(def.stiffness, def.damping, frequency_, dampingRatio_, f.other, f.own);
  return world.CreateJoint(&def);
}

void FixedJoint2D::Refresh() {
  auto* j = static_cast<b2WeldJoint*>(native());
  if (!j || frequency_ <= 0) return;
  float stiffness = 0, damping = 0;
  // Stiffness depends on the bodies' inertia, so the same frequency needs new values when that
  // changes.
  b2AngularStiffness(stiffness, damping, frequency_, dampingRatio_, j->GetBodyA(), j->GetBodyB());
  if (stiffness != j->GetStiffness() || damping != j->GetDamping()) {
    j->SetStiffness(stiffness);
    j->SetDamping(damping);
  }
}

}  // namespace engine

STORYBET_REGISTER_COMPONENT(engine::FixedJoint2D, "FixedJoint2D")
