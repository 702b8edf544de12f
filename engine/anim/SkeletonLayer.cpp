/*
 * Resolves a skeleton on first need, copies its sorting with an offset, and forwards drawing to
 * its DrawLayer.
 */
#include "engine/anim/SkeletonLayer.h"

#include "engine/core/Object.h"

namespace engine {

SkeletonAnimation* SkeletonLayer::Skeleton() {
  // The search starts at the parent and its result stays in the field, so later calls skip it.
  if (!skeletonAnimation)
    if (Object* p = object()->parent()) skeletonAnimation = p->GetComponentInParent<SkeletonAnimation>();
  return skeletonAnimation.get();
}

void SkeletonLayer::FollowSorting() {
  if (SkeletonAnimation* skel = Skeleton()) {
    sortingLayerName = skel->sortingLayerName;
    // A skeleton at order 5 with orderAbove 2 gives 7, leaving 6 for riders.
    sortingOrder = skel->sortingOrder + orderAbove;
  }
}

void SkeletonLayer::OnEnable() {
  Renderer::OnEnable();
  FollowSorting();
}

void SkeletonLayer::Draw(DrawList& list) {
  SkeletonAnimation* skel = Skeleton();
  if (!skel || !skel->isActiveAndEnabled()) return;
  skel->DrawLayer(list, layer);
}

STORYBET_REGISTER_COMPONENT(engine::SkeletonLayer, "SkeletonLayer")

}  // namespace engine
