/*
 * Builds a Box2D distance joint from the stored settings and pushes later changes into the live
 * one. Both paths keep the length at or above Box2D's linear slop, so a distance of 0 still gives
 * a valid joint.
 */
#include "engine/physics/DistanceJoint2D.h"

#include <algorithm>

#include <box2d/box2d.h>

namespace engine {

b2Joint* DistanceJoint2D::CreateNative(b2World& world, const Frame& f) {
  // Stored back in the field, so distance() reports the measured value.
  if (autoConfigureDistance_) distance_ = Vec2::Distance(f.ownAnchor, f.otherAnchor);
  b2DistanceJointDef def;
  def.bodyA = f.other;
  def.bodyB = f.own;
  def.localAnchorA = f.other->GetLocalPoint(b2Vec2(f.otherAnchor.x, f.otherAnchor.y));
  def.localAnchorB = f.own->GetLocalPoint(b2Vec2(f.ownAnchor.x, f.ownAnchor.y));
  def.collideConnected = f.collide;
  def.length = std::max(distance_, b2_linearSlop);
  def.minLength = maxDistanceOnly_ ? b2_linearSlop : def.length;
  def.maxLength = def.length;
  return world.CreateJoint(&def);
}

void DistanceJoint2D::Apply() {
  auto* j = static_cast<b2DistanceJoint*>(native());
  if (!j) return;
  const float len = std::max(distance_, b2_linearSlop);
  // Box2D clamps each limit against the other: open the range first, then narrow it.
  j->SetLength(len);
  // Shrinking from 5 to 2 without this would leave the maximum at 5, held up by the old minimum.
  j->SetMinLength(b2_linearSlop);
  j->SetMaxLength(len);
  j->SetMinLength(maxDistanceOnly_ ? b2_linearSlop : len);
  j->GetBodyA()->SetAwake(true);
  j->GetBodyB()->SetAwake(true);
}

void DistanceJoint2D::SetDistance(float d) {
  distance_ = std::max(d, 0.0f);
  // Otherwise the next remake would measure the anchors and overwrite this distance.
  autoConfigureDistance_ = false;
  Apply();
}

void DistanceJoint2D::SetMaxDistanceOnly(bool on) {
  maxDistanceOnly_ = on;
  Apply();
}

}  // namespace engine

STORYBET_REGISTER_COMPONENT(engine::DistanceJoint2D, "DistanceJoint2D")
