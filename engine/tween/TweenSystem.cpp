#include "engine/tween/TweenSystem.h"

#include <algorithm>

#include "engine/tween/TweenNode.h"

namespace engine {

TweenSystem::~TweenSystem() = default;

TweenSettings& TweenSystem::settings() {
  static TweenSettings s;
  return s;
}

void TweenSystem::Add(std::shared_ptr<TweenNode> node) {
  if (node) pending_.push_back(std::move(node));
}

void TweenSystem::OnUpdate() {
  // What was built since the last update joins now; what the update itself builds waits.
  for (auto& n : pending_)
    if (!n->parent()) active_.push_back(std::move(n));
  pending_.clear();

  const TimeState& time = world_.time();
  double unscaledDt = time.unscaledDeltaTime;
  double scaledDt = time.deltaTime;
  recentDeltas_[recentNext_] = time.unscaledDeltaTime;
  recentNext_ = (recentNext_ + 1) % kSmoothFrames;
  recentCount_ = std::min(recentCount_ + 1, kSmoothFrames);
  if (settings().smoothDeltaTime) {
    double sum = 0;
    for (int i = 0; i < recentCount_; ++i) sum += recentDeltas_[i];
    const double smooth = sum / recentCount_;
    const double scale = unscaledDt > 0 ? scaledDt / unscaledDt : time.timeScale();
    unscaledDt = smooth;
    scaledDt = smooth * scale;
  }

  // Index loop over a fixed count: callbacks may build tweens (they go to pending_) and kill any
  // (a flag only), so the list does not change while it is walked; the node stays alive until the
  // compaction below, even when it killed itself from the callback now running.
  bool anyGone = false;
  for (size_t i = 0, n = active_.size(); i < n; ++i) {
    TweenNode* t = active_[i].get();
    if (t->Halted() || t->parent()) {
      anyGone = true;
      continue;
    }
    if (t->paused) continue;
    t->Advance(t->unscaled ? unscaledDt : scaledDt);
    if (t->Halted()) anyGone = true;
  }
  if (anyGone)
    active_.erase(std::remove_if(active_.begin(), active_.end(),
                                 [](const std::shared_ptr<TweenNode>& t) { return t->Halted() || t->parent(); }),
                  active_.end());
}

template <class F>
int TweenSystem::ForEachLive(F&& f) const {
  int count = 0;
  for (const auto* list : {&active_, &pending_})
    // Only what exists now: a completion may run callbacks that build tweens into pending_.
    for (size_t i = 0, n = list->size(); i < n; ++i) {
      const std::shared_ptr<TweenNode> t = (*list)[i];
      if (t->Halted() || t->parent()) continue;
      if (f(*t)) ++count;
    }
  return count;
}

int TweenSystem::Kill(std::string_view id, bool complete) {
  return ForEachLive([&](TweenNode& t) {
    if (t.id != id) return false;
    if (complete) t.Complete();
    t.Kill();
    return true;
  });
}

int TweenSystem::KillAll(bool complete) {
  return ForEachLive([&](TweenNode& t) {
    if (complete) t.Complete();
    t.Kill();
    return true;
  });
}

int TweenSystem::CountWithId(std::string_view id) const {
  return ForEachLive([&](TweenNode& t) { return t.id == id; });
}

size_t TweenSystem::activeCount() const {
  return static_cast<size_t>(ForEachLive([](TweenNode&) { return true; }));
}

}  // namespace engine
