#pragma once
// Advances every animator, skeleton and ghost trail of a world once a frame, in the systems'
// update phase (after component updates and routines; see World.h). Animators go first, so a state
// they enter this frame already drives its skeleton; then skeletons (game time x their own time
// scale); then ghost trails, which copy the fresh poses.
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/World.h"

namespace engine {

class Animator;
class SkeletonAnimation;
class SkeletonGhost;

class AnimationSystem : public WorldSystem {
 public:
  explicit AnimationSystem(World& world) : world_(world) {}
  void Add(SkeletonAnimation* s);
  void Add(Animator* a);
  void Add(SkeletonGhost* g);
  void OnUpdate() override;
  int order() const override { return 100; }

  /// Live, enabled skeletons on active objects, in the order they were first enabled.
  std::vector<SkeletonAnimation*> Skeletons() const;
  std::vector<SkeletonGhost*> Ghosts() const;

 private:
  World& world_;
  std::vector<Ref<Animator>> animators_;
  std::vector<Ref<SkeletonAnimation>> skeletons_;
  std::vector<Ref<SkeletonGhost>> ghosts_;
};

}  // namespace engine
