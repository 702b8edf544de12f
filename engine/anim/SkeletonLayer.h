#pragma once
// Draws one layer of another object's skeleton at this renderer's own place in the draw order, so
// that figures can be drawn between a skeleton's layers: a vehicle's back (layer 0, drawn by its
// SkeletonAnimation), its riders, then its front (a SkeletonLayer of layer 1) with the riders'
// legs hidden behind the doors.
//
// Scene fields: "skeletonAnimation" (empty: the nearest one on this object's parents), "layer"
// (the parts' "layer" value it draws, 1 or more) and "orderAbove": the layer sorts on the
// skeleton's sorting layer, that many orders above the skeleton, and follows it when a script
// re-sorts the skeleton (the riders go in the orders between). The layer shows the skeleton's
// current pose, skin and colour, and nothing while that skeleton is missing or not drawn itself
// (inactive or disabled).
#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/Registry.h"
#include "engine/render/Renderer.h"

namespace engine {

class SkeletonLayer : public Renderer {
 public:
  Ref<SkeletonAnimation> skeletonAnimation;
  int layer = 1;
  int orderAbove = 2;

  template <class Self>
  static void DescribeFields(FieldList<Self>& f) {
    Renderer::DescribeFields(f);
    f.Add("skeletonAnimation", &SkeletonLayer::skeletonAnimation);
    f.Add("layer", &SkeletonLayer::layer, [](const int& n) { return n >= 1 ? std::string() : "expected a layer of 1 or more"; });
    f.Add("orderAbove", &SkeletonLayer::orderAbove);
  }

  void Draw(DrawList& list) override;
  void OnEnable() override;
  /// Takes the skeleton's sorting after this frame's scripts have run.
  void OnLateUpdate() override { FollowSorting(); }

 private:
  SkeletonAnimation* Skeleton();
  void FollowSorting();
};

}  // namespace engine
