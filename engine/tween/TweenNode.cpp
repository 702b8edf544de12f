#include "engine/tween/TweenNode.h"

#include <algorithm>

#include "engine/io/Log.h"

namespace engine {

namespace {
// Counts the Goto calls in progress on a node, so a completion asked from inside can be refused.
struct BusyScope {
  explicit BusyScope(int& depth) : depth_(depth) { ++depth_; }
  ~BusyScope() { --depth_; }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;
  int& depth_;
};

void Fire(const TweenCallback& callback) {
  if (TweenCallback keep = callback) (*keep)();
}
}  // namespace

double TweenNode::FullDuration() const {
  constexpr double inf = std::numeric_limits<double>::infinity();
  if (loops < 0) return inf;
  return delay + duration_ * std::max(1, loops);
}

bool TweenNode::KilledInChain() const {
  for (const TweenNode* n = this; n; n = n->parent_)
    if (n->killed_ || n->HostGone()) return true;
  return false;
}

bool TweenNode::Halted() const { return finished_ || KilledInChain(); }

void TweenNode::Goto(double t) {
  if (finished_ || killed_) return;
  if (HostGone()) {
    killed_ = true;
    return;
  }
  BusyScope busy(busy_);
  locked_ = true;
  // A destroyed target stops this node only: an enclosing sequence goes on with its other items.
  if (!started_) {
    if (t + kTweenEpsilon < delay) return;
    if (!TargetAlive()) {
      killed_ = true;
      return;
    }
    started_ = true;
    Begin();
    if (onStart) {
      Fire(onStart);
      if (Halted()) return;
    }
  }
  if (!TargetAlive()) {
    killed_ = true;
    return;
  }

  const double u = std::max(0.0, t - delay);
  const double d = duration_;
  const int cycles = loops < 0 ? -1 : std::max(1, loops);
  for (;;) {
    const double cycleEnd = (completedCycles_ + 1) * d;
    if (u + kTweenEpsilon < cycleEnd) {
      RenderCycle(u - completedCycles_ * d, completedCycles_);
      if (Halted()) return;
      break;
    }
    RenderCycle(d, completedCycles_);
    if (Halted()) return;
    ++completedCycles_;
    if (cycles >= 0 && completedCycles_ >= cycles) {
      finished_ = true;
      outcome->reachedEnd = !KilledInChain();
      if (onUpdate) Fire(onUpdate);
      // Killed from its own update callback: the completion no longer happens.
      if (onComplete && !KilledInChain()) Fire(onComplete);
      return;
    }
    RestartCycle();
    if (Halted()) return;
    if (d < kTweenEpsilon) break;  // an endless loop of no length completes one cycle per update
  }
  if (onUpdate) Fire(onUpdate);
}

void TweenNode::Complete() {
  if (finished_ || killed_) return;
  if (busy_ > 0) {
    // Jumping to the end from inside its own update would replay what is running: just stop.
#ifndef NDEBUG
    Log::Warning("Tween: completing a tween from inside its own callback kills it instead");
#endif
    killed_ = true;
    return;
  }
  if (loops < 0) loops = completedCycles_ + 1;
  const double end = FullDuration();
  if (!(end < std::numeric_limits<double>::infinity())) {
    killed_ = true;  // holds an endless item: there is no end to reach
    return;
  }
  elapsed_ = std::max(elapsed_, end);
  Goto(end);
}

void TweenNode::RenderCycle(double u, int cycle) {
  float t01 = duration_ > 0 ? static_cast<float>(std::clamp(u / duration_, 0.0, 1.0)) : 1.0f;
  if (loopType == LoopType::Yoyo && (cycle & 1)) t01 = 1 - t01;
  Apply(EaseValue(ease, t01));
}

void TweenNode::ResetCycle() {
  completedCycles_ = 0;
  finished_ = false;
  outcome->reachedEnd = false;
}

// ------------------------------------------------------------------ sequence

SequenceNode::~SequenceNode() {
  for (Item& it : items_)
    if (it.node) {
      if (!it.node->finished_) it.node->killed_ = true;
      it.node->parent_ = nullptr;
    }
}

bool SequenceNode::CanBuild(const char* what) const {
  if (!locked()) return true;
#ifndef NDEBUG
  Log::Warning(std::string("Sequence: ") + what + " ignored, the sequence has already started or is nested");
#else
  (void)what;
#endif
  return false;
}

void SequenceNode::Place(Item item) {
  auto at = std::upper_bound(items_.begin(), items_.end(), item.start,
                             [](double s, const Item& i) { return s < i.start; });
  items_.insert(at, std::move(item));
}

bool SequenceNode::Insert(double at, const std::shared_ptr<TweenNode>& node) {
  if (!CanBuild("adding a tween")) return false;
  if (!node || node.get() == this || node->locked() || node->killed_ || node->system() != system()) {
#ifndef NDEBUG
    Log::Warning("Sequence: a tween that is empty, running, nested elsewhere or of another world cannot be added");
#endif
    return false;
  }
  at = std::max(0.0, at);
  node->parent_ = this;
  lastStart_ = at;
  duration_ = std::max(duration_, at + node->FullDuration());
  Place(Item{at, node, {}, false});
  return true;
}

bool SequenceNode::InsertCallback(double at, std::function<void()> callback) {
  if (!CanBuild("adding a callback")) return false;
  at = std::max(0.0, at);
  lastStart_ = at;
  duration_ = std::max(duration_, at);
  Place(Item{at, nullptr, std::move(callback), false});
  return true;
}

bool SequenceNode::AppendInterval(double seconds) {
  if (!CanBuild("adding an interval")) return false;
  lastStart_ = duration_;
  duration_ += std::max(0.0, seconds);
  return true;
}

void SequenceNode::RenderCycle(double u, int /*cycle*/) {
  // Items in start order: a later item sees what the earlier ones wrote this frame (a tween that
  // starts where another ends captures that one's end values).
  for (size_t i = 0; i < items_.size(); ++i) {
    Item& it = items_[i];
    if (u + kTweenEpsilon < it.start) break;
    if (it.node) {
      if (it.node->finished_ || it.node->killed_) continue;
      it.node->Goto(u - it.start);
    } else {
      if (it.fired) continue;
      it.fired = true;
      if (it.callback) it.callback();
    }
    if (Halted()) return;
  }
}

void SequenceNode::ResetCycle() {
  TweenNode::ResetCycle();
  for (Item& it : items_) {
    it.fired = false;
    if (it.node) it.node->ResetCycle();
  }
}

void SequenceNode::ShowStart() {
  for (size_t i = items_.size(); i-- > 0;)
    if (items_[i].node && !items_[i].node->killed_) items_[i].node->ShowStart();
}

void SequenceNode::RestartCycle() {
  ShowStart();
  for (Item& it : items_) {
    it.fired = false;
    if (it.node) it.node->ResetCycle();
  }
}

}  // namespace engine
