#include "engine/anim/BoneFollower.h"

#include <cmath>

#include "engine/core/Object.h"

namespace engine {

bool BoneFollower::Refresh() {
  if (!skeletonAnimation) {
    if (Object* p = object()->parent()) skeletonAnimation = p->GetComponentInParent<SkeletonAnimation>();
    if (!skeletonAnimation) skeletonAnimation = object()->GetComponent<SkeletonAnimation>();
  }
  SkeletonAnimation* skel = skeletonAnimation.get();
  if (!skel || skel->object() == object()) return false;  // following itself would feed back
  Affine2D m;
  if (!skel->GetBoneWorld(boneName, m)) return false;
  Transform& t = transform();
  Vec3 p = m.Apply(offset);
  t.SetPosition({p.x, p.y, t.position().z});
  bool flipped = m.Determinant() < 0;
  if (followSkeletonFlip) {
    Vec3 s = t.localScale();
    s.x = std::fabs(s.x) * (flipped ? -1.0f : 1.0f);
    t.SetLocalScale(s);
  }
  if (followBoneRotation) {
    // A flipped follower's x axis points backwards, so take the angle of the reversed bone axis.
    float a = (flipped && followSkeletonFlip) ? std::atan2(-m.b, -m.a) : std::atan2(m.b, m.a);
    t.SetRotation(a * kRad2Deg);
  }
  return true;
}

STORYBET_REGISTER_COMPONENT(engine::BoneFollower, "BoneFollower")

}  // namespace engine
