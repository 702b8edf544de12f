#pragma once
// A colour kept beside a skeleton in a scene; nothing applies or reads it while the game runs.
#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"

class ChangeColorSpineSkeletonMecanim : public engine::Component {
 public:
  engine::Color colorSkeleton{0, 0, 0, 1};
  engine::Ref<engine::SkeletonAnimation> skeletonMecanim;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    f.Add("colorSkeleton", &ChangeColorSpineSkeletonMecanim::colorSkeleton);
    f.Add("skeletonMecanim", &ChangeColorSpineSkeletonMecanim::skeletonMecanim);
  }
};
