#pragma once
// Handles to the tweening service's tweens and sequences.
//
// A handle is a cheap value (one weak pointer). It stays safe after the tween ends, is killed or its
// world goes away: a dead handle ignores every call and reports inactive. The tweens themselves live
// in the world's TweenSystem; build them with the factories of Tweens.h.
//
//   auto s = Tweens::Sequence();
//   s.Append(Tweens::MoveX(obj, 3, 1.0f));
//   s.AppendCallback([] { ... });
//   s.SetId(id);
//
// Lifetime: a tween or sequence bound to a host (Tweens::Sequence(host), BindTo) is killed,
// without callbacks, the moment its host is destroyed, so its callbacks may capture the host's
// `this`. A routine can wait for one: `TweenEnd end = co_await sequence;` resumes (in the routine
// tick after) when it completes or is killed, its host's destruction or an enclosing sequence's
// kill included, and says which.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"
#include "engine/tween/Ease.h"

namespace engine {

class TweenNode;
class SequenceNode;

/// How an awaited tween or sequence ended.
enum class TweenEnd {
  Completed,  // it reached its end (a kill with complete = true included)
  Killed,     // killed by handle or id, its host or enclosing sequence gone, or its target destroyed
};

namespace detail {
/// Outlives the tween, so a handle can still tell how it ended.
struct TweenOutcome {
  bool reachedEnd = false;
};

struct TweenAwaiter {
  std::shared_ptr<TweenNode> node;
  std::shared_ptr<const TweenOutcome> outcome;
  bool await_ready() const;
  void await_suspend(Routine::Handle h);
  TweenEnd await_resume() const;
};
}  // namespace detail

enum class LoopType {
  Restart,  // every cycle runs from the start values again
  Yoyo,     // odd cycles run backwards (single tweens; a sequence treats it as Restart)
};

/// What single tweens and sequences share. Setters return the handle for chaining.
template <class Self>
class TweenHandle {
 public:
  /// Names it for Tweens::Kill(id); any number of tweens may share an id. Only top-level tweens and
  /// sequences are found by id: a tween inside a sequence goes with its sequence.
  Self& SetId(std::string id);
  /// The curve over each cycle (the default is TweenSettings::defaultEase, linear). A sequence runs
  /// its own timeline linearly and ignores this.
  Self& SetEase(Ease ease);
  /// Seconds to wait before starting, on the tween's own clock. Only before it first updates or is
  /// added to a sequence.
  Self& SetDelay(float seconds);
  /// Number of cycles, -1 for endless. Only before it first updates or is added to a sequence.
  Self& SetLoops(int loops, LoopType type = LoopType::Restart);
  /// True: runs on unscaled (real) time, so it goes on at time scale 0. Top-level only: a tween in a
  /// sequence follows the sequence's clock.
  Self& SetUpdate(bool unscaled);
  /// Runs once, when the delay is over and the start values have just been captured.
  Self& OnStart(std::function<void()> callback);
  /// Runs on every update that moved it, after the new values were written.
  Self& OnUpdate(std::function<void()> callback);
  /// Runs when the last cycle ends. Never after a kill (unless killed with complete = true).
  Self& OnComplete(std::function<void()> callback);
  /// Holds a top-level tween or sequence where it is; Play resumes it. A tween paused before its
  /// first update does not start until resumed.
  Self& Pause();
  Self& Play();
  /// Binds it to `host` (an object or component): once the host is destroyed it is killed and runs
  /// no callback of its own any more; inside a sequence, the sequence goes on without it.
  Self& BindTo(const Trackable& host);

  /// Stops it where it is; no callback of its own (or, for a tween inside a sequence, of the
  /// sequence for it) runs. With `complete`, it first jumps to its end and runs what lies on the
  /// way. Safe at any time, from its own callbacks too (the running callback finishes).
  void Kill(bool complete = false);

  /// Neither finished nor killed (a tween waiting for its first update is active).
  bool IsActive() const;
  /// Active and not paused.
  bool IsPlaying() const;
  /// Length of one cycle, or of all cycles with `includeLoops`, delay excluded; infinite for endless.
  float Duration(bool includeLoops = true) const;
  /// The id set by SetId ("" for none or a dead handle).
  std::string id() const;

  /// `co_await tween;` in a routine: until it completes or is killed (see TweenEnd). A handle whose
  /// tween is over already goes on at once, with how it ended; an empty handle reads Killed.
  detail::TweenAwaiter operator co_await() const { return {node_.lock(), outcome_}; }

  /// Same tween (two empty handles are equal).
  bool operator==(const TweenHandle& o) const {
    return !node_.owner_before(o.node_) && !o.node_.owner_before(node_);
  }

 protected:
  TweenHandle() = default;
  explicit TweenHandle(const std::shared_ptr<TweenNode>& node);
  Self& self() { return static_cast<Self&>(*this); }

  std::weak_ptr<TweenNode> node_;
  std::shared_ptr<const detail::TweenOutcome> outcome_;
};

class Sequence;

/// A single tween (or, converted from a Sequence, any tween for nesting).
class Tween : public TweenHandle<Tween> {
 public:
  Tween() = default;
  /// For the factories.
  explicit Tween(const std::shared_ptr<TweenNode>& node) : TweenHandle(node) {}

 private:
  friend class Sequence;
};

/// A timeline of tweens, intervals and callbacks. Items sit at fixed times on the sequence's clock;
/// the sequence ends when its last item does. Builders work until the sequence first updates (or
/// is nested in another); after that they change nothing (a warning is logged in debug builds).
class Sequence : public TweenHandle<Sequence> {
 public:
  Sequence() = default;
  /// For the factories.
  explicit Sequence(const std::shared_ptr<SequenceNode>& node);

  /// Adds the tween at the current end of the sequence. The tween then belongs to the sequence and
  /// no longer runs on its own. Nested sequences are appended the same way.
  Sequence& Append(const Tween& tween);
  /// Adds the tween at the start time of the last item added, interval and callback included.
  Sequence& Join(const Tween& tween);
  /// Adds the tween at `seconds` from the sequence's start.
  Sequence& Insert(float seconds, const Tween& tween);
  /// Adds a pause at the end.
  Sequence& AppendInterval(float seconds);
  /// Adds a callback at the current end.
  Sequence& AppendCallback(std::function<void()> callback);
  /// Adds a callback at `seconds` from the sequence's start.
  Sequence& InsertCallback(float seconds, std::function<void()> callback);

  /// The sequence as a tween, for nesting (Append takes it directly too).
  operator Tween() const {
    Tween t;
    t.node_ = node_;
    t.outcome_ = outcome_;
    return t;
  }

 private:
  std::shared_ptr<SequenceNode> node() const;
  bool Add(double at, const Tween& tween);
};

extern template class TweenHandle<Tween>;
extern template class TweenHandle<Sequence>;

}  // namespace engine
