#pragma once
// Internal: the objects behind Tween and Sequence handles. Game code uses Tween.h and Tweens.h.
//
// Time model: a node has a local clock t (seconds since it was first updated, its delay included).
// Goto(t) brings the node to that time in one step and fires whatever lies between: start,
// cycle ends, callbacks, completion. A sequence places its items at fixed start times on its own
// clock and hands each item the part of the frame that lies past its start, so no time is lost
// between items whatever the frame length.
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace engine {

class TweenSystem;
class SequenceNode;

/// Shared so a callback that replaces itself (through its handle) keeps running to its end.
using TweenCallback = std::shared_ptr<const std::function<void()>>;

/// A moment counts as reached this close before it, against the rounding of summed float deltas.
inline constexpr double kTweenEpsilon = 1e-6;

class TweenNode {
 public:
  explicit TweenNode(TweenSystem* system) : system_(system) {}
  virtual ~TweenNode() = default;
  TweenNode(const TweenNode&) = delete;
  TweenNode& operator=(const TweenNode&) = delete;

  /// Brings the node to local time t (delay included). Safe against kills from its own callbacks.
  void Goto(double t);
  /// Top-level step: adds dt to the local clock and goes there.
  void Advance(double dt) { Goto(elapsed_ += dt); }
  /// Jumps to the end and runs what lies on the way (an endless loop ends after its current cycle).
  void Complete();
  /// Stops where it is; no callback of its own or of an enclosing sequence runs any more.
  void Kill() { killed_ = true; }
  /// Ties the node to a host: from the moment the host is destroyed the node counts as killed and
  /// runs no callback any more.
  void BindTo(const Trackable& host) { host_ = host.anchor(); }
  bool HostGone() const { return host_ && !host_->alive; }

  /// One cycle's length (without delay and loops); infinite for a sequence holding an endless item.
  double cycleDuration() const { return duration_; }
  /// Delay plus every cycle; infinite for endless loops.
  double FullDuration() const;

  bool killed() const { return killed_; }
  bool finished() const { return finished_; }
  /// It reached its end (completion callback due), rather than being killed or cut off. Handles
  /// share this record, so they still know once the node is gone.
  const std::shared_ptr<detail::TweenOutcome> outcome = std::make_shared<detail::TweenOutcome>();
  bool started() const { return started_; }
  /// Killed or finished, itself or any enclosing sequence.
  bool Halted() const;
  /// Once updated or nested in a sequence, its timing can no longer change.
  bool locked() const { return locked_ || parent_ != nullptr; }
  SequenceNode* parent() const { return parent_; }
  TweenSystem* system() const { return system_; }
  double elapsed() const { return elapsed_; }
  virtual bool IsSequence() const { return false; }

  // ---- settings (see the handle methods in Tween.h)
  std::string id;
  Ease ease = Ease::Linear;
  bool unscaled = false;
  bool paused = false;
  float delay = 0;
  int loops = 1;  // -1: endless
  LoopType loopType = LoopType::Restart;
  TweenCallback onStart, onUpdate, onComplete;

 protected:
  /// False once the target is gone: the node then stops silently; an enclosing sequence goes on.
  virtual bool TargetAlive() const { return true; }
  /// Captures the start values (the first time the node is reached).
  virtual void Begin() {}
  /// Shows the state at time u within cycle `cycle` (0 <= u <= cycle length).
  virtual void RenderCycle(double u, int cycle);
  /// Applies eased progress (0 at the start values, 1 at the end values).
  virtual void Apply(float /*eased*/) {}
  /// Prepares a new cycle of an enclosing looped sequence.
  virtual void ResetCycle();
  /// Shows the start of the first cycle again (a looped enclosing sequence restarting).
  virtual void ShowStart() { if (started_) RenderCycle(0, 0); }
  /// Called between two cycles of this node's own loop.
  virtual void RestartCycle() {}

  double duration_ = 0;

 private:
  friend class SequenceNode;
  bool KilledInChain() const;

  TweenSystem* system_;
  SequenceNode* parent_ = nullptr;
  double elapsed_ = 0;
  int completedCycles_ = 0;
  int busy_ = 0;  // depth of Goto calls in progress (a completion asked from inside waits for none)
  bool started_ = false;
  bool finished_ = false;
  bool killed_ = false;
  bool locked_ = false;
  std::shared_ptr<Anchor> host_;  // set: killed without callbacks once the host is destroyed
};

class SequenceNode : public TweenNode {
 public:
  using TweenNode::TweenNode;
  /// Items still held elsewhere (an awaiting routine) outlive it: they are cut loose, and read as
  /// killed unless they had finished.
  ~SequenceNode() override;
  bool IsSequence() const override { return true; }

  /// Each builder returns false (and changes nothing) when the sequence is locked or the item unfit.
  bool Insert(double at, const std::shared_ptr<TweenNode>& node);
  bool InsertCallback(double at, std::function<void()> callback);
  bool AppendInterval(double seconds);
  double lastStart() const { return lastStart_; }

 protected:
  void RenderCycle(double u, int cycle) override;
  void ResetCycle() override;
  void ShowStart() override;
  void RestartCycle() override;

 private:
  struct Item {
    double start = 0;
    std::shared_ptr<TweenNode> node;  // empty for a callback
    std::function<void()> callback;
    bool fired = false;
  };
  void Place(Item item);
  bool CanBuild(const char* what) const;

  std::vector<Item> items_;  // ordered by start time; equal times keep the order they were added
  double lastStart_ = 0;
};

}  // namespace engine
