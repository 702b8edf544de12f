/*
 * Keeps one list each of animators, skeletons and ghosts, and advances the active ones every
 * frame. Components join through Add; the walk skips disabled ones but keeps their place, and
 * removes destroyed ones when it ends.
 */
#include "engine/anim/AnimationSystem.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/anim/SkeletonGhost.h"

namespace engine {

namespace {
// Adding a component again has no effect, so it is not advanced twice a frame and keeps its
// original position.
template <class T>
void AddOnce(std::vector<Ref<T>>& list, T* item) {
  for (auto& r : list)
    if (r.get() == item) return;
  list.emplace_back(item);
}

template <class T>
void Compact(std::vector<Ref<T>>& list) {
  list.erase(std::remove_if(list.begin(), list.end(), [](const Ref<T>& r) { return !r; }), list.end());
}

// Walks a snapshot by index: components enabled during the walk start next frame.
template <class T, class F>
void ForEachActive(std::vector<Ref<T>>& list, F f) {
  size_t n = list.size();
  for (size_t i = 0; i < n && i < list.size(); ++i) {
    // Copied, because an update may add to the list and move its elements.
    Ref<T> r = list[i];
    if (T* t = r.get(); t && t->isActiveAndEnabled()) f(*t);
  }
  // Done after the walk, since erasing during it would shift the indexes.
  Compact(list);
}
}  // namespace

void AnimationSystem::Add(SkeletonAnimation* s) { AddOnce(skeletons_, s); }
void AnimationSystem::Add(Animator* a) { AddOnce(animators_, a); }
void AnimationSystem::Add(SkeletonGhost* g) { AddOnce(ghosts_, g); }

void AnimationSystem::OnUpdate() {
  const TimeState& time = world_.time();
  ForEachActive(animators_, [&](Animator& a) {
    // Unscaled animators keep running when game time is slowed or stopped.
    a.Update(a.updateModeValue() == AnimatorUpdateMode::UnscaledTime ? time.unscaledDeltaTime : time.deltaTime);
  });
  ForEachActive(skeletons_, [&](SkeletonAnimation& s) { s.Advance(time.deltaTime); });
  ForEachActive(ghosts_, [&](SkeletonGhost& g) { g.Tick(time.deltaTime); });
}

std::vector<SkeletonAnimation*> AnimationSystem::Skeletons() const {
  std::vector<SkeletonAnimation*> out;
  // Destroyed components may still be listed until the next walk, hence the null check.
  for (auto& r : skeletons_)
    if (auto* s = r.get(); s && s->isActiveAndEnabled()) out.push_back(s);
  return out;
}

std::vector<SkeletonGhost*> AnimationSystem::Ghosts() const {
  std::vector<SkeletonGhost*> out;
  for (auto& r : ghosts_)
    if (auto* g = r.get(); g && g->isActiveAndEnabled()) out.push_back(g);
  return out;
}

}  // namespace engine
