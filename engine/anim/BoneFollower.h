#pragma once
// Keeps its object on a bone of a skeleton: world position (its own z kept), and optionally the
// bone's world rotation and the skeleton's facing. Props held in a hand, a rider's seat or a
// camera mount are children of (or are themselves) an object with a BoneFollower.
//
// Scene fields: "skeletonAnimation" (an object with a SkeletonAnimation; empty: the nearest one
// on this object or its parents), "boneName", "followBoneRotation", "followSkeletonFlip",
// "offset" (in the bone's frame). The follower moves in the late update, after this frame's pose.
#include <string>

#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace engine {

class BoneFollower : public Component {
 public:
  Ref<SkeletonAnimation> skeletonAnimation;
  std::string boneName;
  bool followBoneRotation = true;
  bool followSkeletonFlip = true;
  Vec3 offset{};

  template <class Self>
  static void DescribeFields(FieldList<Self>& f) {
    f.Add("skeletonAnimation", &BoneFollower::skeletonAnimation);
    f.Add("boneName", &BoneFollower::boneName);
    f.Add("followBoneRotation", &BoneFollower::followBoneRotation);
    f.Add("followSkeletonFlip", &BoneFollower::followSkeletonFlip);
    f.Add("offset", &BoneFollower::offset);
  }

  /// Places the object now; false when the skeleton or the bone is missing.
  bool Refresh();

  void OnStart() override { Refresh(); }
  void OnLateUpdate() override { Refresh(); }
};

}  // namespace engine
