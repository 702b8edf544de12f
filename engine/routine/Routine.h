#pragma once
// Step routines: C++20 coroutines owned by a component.
//
//   engine::Routine Blink() {
//     for (int i = 0; i < 3; ++i) { co_await engine::WaitForSeconds(0.2f); Toggle(); }
//   }
//   StartRoutine(Blink());
//
// A story step reads like its story; every wait below ends by itself when what it waits for is
// over or gone, so nothing is re-checked after it ("the king walks to his mark, attacks, and the
// story ends half a second later"):
//
//   co_await WalkTo(king, mark);                                               // a sub-routine
//   co_await WaitForComplete(king->SetAnimation(0, "Attack", false));
//   co_await WaitForSeconds(0.5f);
//   EndStory();
//
// Starting a routine runs it at once up to its first wait. Waits are checked once per frame, after
// the components' per-frame update, and never on the frame the routine suspended in:
//   WaitForSeconds          game seconds (scaled; at time scale 0 it never elapses)
//   WaitForSecondsRealtime  unscaled seconds
//   NextFrame               the next frame
//   WaitUntil / WaitWhile   a predicate checked every frame, also at time scale 0
//   co_await a tween or sequence (engine/tween/Tween.h): until it completes or is killed; the
//                           result says which (TweenEnd)
//   WaitForComplete / WaitForEvent (engine/anim/AnimationState.h): an animation entry's completion
//                           or named event, counted by a handler as they happen; true when reached,
//                           false when the entry was replaced or cleared first
// Two waits end in the same frame as what they wait for, with no frame lost per nesting level:
//   co_await SubRoutine()   runs another routine of the same owner inside this one: it starts at
//                           once, and this one goes on the moment it ends (at once if it never
//                           waits). Stopping this routine stops the sub-routine too.
//   WaitRoutine(handle)     until another started routine has ended, for whatever reason; it goes
//                           on in the frame that routine ended (at once if it already has).
//
// Lifetime: a routine ends for good when its owner is deactivated or destroyed, or when stopped
// by handle; its handle reads "not running" from that moment on. Its frame (and what its locals
// hold) is released while the owner still exists: at the next routine tick after a deactivation,
// at the end-of-frame removal of a destroyed owner, and when the world ends. Starting a routine on
// a component that cannot host one (destroyed, or on an inactive object) is refused with a warning.
// The system throws no exceptions; one escaping a routine terminates the program.
//
// g++ 12 destroys a temporary lambda inside a co_await expression twice, and a routine written as a
// temporary lambda (StartRoutine([x]() -> Routine {...}())) loses its captures. Name them first:
//   auto done = [&] { return ready; };   co_await WaitUntil(done);
// and write routines as member functions, or as named lambdas that take what they need as
// parameters (parameters live in the routine's frame; a lambda's captures live in the lambda):
//   auto step = [](Host* self, int n) -> Routine {...};  StartRoutine(step(this, n));
// The tests refuse both forms anywhere in the sources (the routinecheck tool).
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>

namespace engine {

struct RoutineState;

struct WaitRequest {
  enum class Kind { None, NextFrame, GameSeconds, UnscaledSeconds, Until, SubRoutine, Routine };
  Kind kind = Kind::None;
  double seconds = 0;
  std::function<bool()> predicate;      // Until: resume when it returns true
  std::coroutine_handle<> child;        // SubRoutine: the routine to run inside this one
  std::shared_ptr<RoutineState> other;  // Routine: the started routine to wait for
};

namespace detail {
struct SubRoutineAwaiter;
}

class Routine {
 public:
  struct promise_type {
    WaitRequest wait;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) { if (h_) h_.destroy(); h_ = o.h_; o.h_ = {}; }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { if (h_) h_.destroy(); }

  /// Hands the coroutine over to the scheduler.
  Handle Release() { Handle h = h_; h_ = {}; return h; }

  /// `co_await SubRoutine();` inside another routine (see above).
  inline detail::SubRoutineAwaiter operator co_await() &&;

 private:
  explicit Routine(Handle h) : h_(h) {}
  Handle h_;
};

/// Names a started routine; empty or finished handles are harmless to stop.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::shared_ptr<RoutineState> s) : state_(std::move(s)) {}
  /// False once it ended, was stopped, or its owner was deactivated or destroyed.
  bool IsRunning() const;
  explicit operator bool() const { return IsRunning(); }
  const std::shared_ptr<RoutineState>& state() const { return state_; }
  void reset() { state_.reset(); }

 private:
  std::shared_ptr<RoutineState> state_;
};

namespace detail {
struct WaitAwaiter {
  WaitRequest request;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) { h.promise().wait = std::move(request); }
  void await_resume() const noexcept {}
};

struct SubRoutineAwaiter {
  // Taken out of the Routine at once, so the temporary left in the co_await expression is empty.
  Routine::Handle child;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) {
    h.promise().wait = {WaitRequest::Kind::SubRoutine, 0, {}, child, {}};
    child = {};
  }
  void await_resume() const noexcept {}
};
}  // namespace detail

inline detail::SubRoutineAwaiter Routine::operator co_await() && { return {Release()}; }

inline detail::WaitAwaiter WaitForSeconds(double seconds) {
  return {{WaitRequest::Kind::GameSeconds, seconds, {}, {}, {}}};
}
inline detail::WaitAwaiter WaitForSecondsRealtime(double seconds) {
  return {{WaitRequest::Kind::UnscaledSeconds, seconds, {}, {}, {}}};
}
inline detail::WaitAwaiter NextFrame() { return {{WaitRequest::Kind::NextFrame, 0, {}, {}, {}}}; }
inline detail::WaitAwaiter WaitUntil(std::function<bool()> predicate) {
  return {{WaitRequest::Kind::Until, 0, std::move(predicate), {}, {}}};
}
inline detail::WaitAwaiter WaitWhile(std::function<bool()> predicate) {
  return {{WaitRequest::Kind::Until, 0, [p = std::move(predicate)] { return !p(); }, {}, {}}};
}
inline detail::WaitAwaiter WaitRoutine(RoutineHandle other) {
  return {{WaitRequest::Kind::Routine, 0, {}, {}, other.state()}};
}

}  // namespace engine
