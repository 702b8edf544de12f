/*
 * Each Tick first ages and drops old copies, then may add one, so existing copies keep fading
 * after ghosting is switched off. A copy stores its parts already in world space with the tint
 * multiplied in, independent of later poses.
 */
#include "engine/anim/SkeletonGhost.h"

#include <algorithm>

#include "engine/anim/AnimationSystem.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"

namespace engine {

SkeletonAnimation* SkeletonGhost::target() {
  if (!skeletonAnimation) skeletonAnimation = object()->GetComponent<SkeletonAnimation>();
  return skeletonAnimation.get();
}

void SkeletonGhost::OnEnable() {
  if (World* w = world()) w->System<AnimationSystem>().Add(this);
}

void SkeletonGhost::Tick(float delta) {
  // The floor avoids dividing by zero; with lifetime 0.35, a copy aged 0.07 has alpha 0.8.
  float life = std::max(lifetime, 1e-3f);
  for (auto& g : ghosts_) {
    g.age += delta;
    g.alpha = std::max(0.0f, 1.0f - g.age / life);
  }
  ghosts_.erase(std::remove_if(ghosts_.begin(), ghosts_.end(), [&](const Ghost& g) { return g.age >= life; }),
                ghosts_.end());
  sinceSpawn_ += delta;
  SkeletonAnimation* skel = target();
  if (!ghostingEnabled || !skel || !skel->skeleton()) {
    // Forgetting the position lets the next copy appear without the minimum move.
    havePosition_ = false;
    return;
  }
  Vec3 pos = skel->transform().position();
  bool moved = !havePosition_ || Vec2::Distance(pos.xy(), lastSpawnPosition_.xy()) >= minimumMove;
  if (sinceSpawn_ < spawnInterval || !moved || delta <= 0) return;
  sinceSpawn_ = 0;
  havePosition_ = true;
  lastSpawnPosition_ = pos;
  Ghost g;
  skel->skeleton()->CollectDraws(skel->transform().LocalToWorld(), skel->color * color, g.parts);
  // Copies are ordered oldest first, so trimming takes from the front; a maximum of zero or less
  // keeps none.
  ghosts_.push_back(std::move(g));
  while (static_cast<int>(ghosts_.size()) > std::max(0, maximumGhosts)) ghosts_.erase(ghosts_.begin());
}

STORYBET_REGISTER_COMPONENT(engine::SkeletonGhost, "SkeletonGhost")

}  // namespace engine
