#pragma once
// Step routines: C++20 coroutines owned by a component.
//
//   engine::Routine Blink() {
//     for (int i = 0; i < 3; ++i) { co_await engine::WaitForSeconds(0.2f); Toggle(); }
//   }
//   StartRoutine(Blink());
//
// Starting a routine runs it at once up to its first wait. Waits are checked once per frame, after
// the components' per-frame update, and never on the frame the routine suspended in:
//   WaitForSeconds          game seconds (scaled; at time scale 0 it never elapses)
//   WaitForSecondsRealtime  unscaled seconds
//   NextFrame               the next frame
//   WaitUntil / WaitWhile   a predicate checked every frame, also at time scale 0
//   WaitRoutine             until another routine has ended
// A routine ends for good when its owner is deactivated or destroyed, or when stopped by handle.
// The system throws no exceptions; one escaping a routine terminates the program.
//
// g++ 12 may destroy a temporary lambda inside a co_await expression twice. Build predicates as
// named locals first:  auto done = [..]{..}; co_await WaitUntil(done);
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>

namespace engine {

struct WaitRequest {
  enum class Kind { None, NextFrame, GameSeconds, UnscaledSeconds, Until };
  Kind kind = Kind::None;
  double seconds = 0;
  std::function<bool()> predicate;  // Until: resume when it returns true
};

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

 private:
  explicit Routine(Handle h) : h_(h) {}
  Handle h_;
};

struct RoutineState;

/// Names a started routine; empty or finished handles are harmless to stop.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::shared_ptr<RoutineState> s) : state_(std::move(s)) {}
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
}  // namespace detail

inline detail::WaitAwaiter WaitForSeconds(double seconds) {
  return {{WaitRequest::Kind::GameSeconds, seconds, {}}};
}
inline detail::WaitAwaiter WaitForSecondsRealtime(double seconds) {
  return {{WaitRequest::Kind::UnscaledSeconds, seconds, {}}};
}
inline detail::WaitAwaiter NextFrame() { return {{WaitRequest::Kind::NextFrame, 0, {}}}; }
inline detail::WaitAwaiter WaitUntil(std::function<bool()> predicate) {
  return {{WaitRequest::Kind::Until, 0, std::move(predicate)}};
}
inline detail::WaitAwaiter WaitWhile(std::function<bool()> predicate) {
  return {{WaitRequest::Kind::Until, 0, [p = std::move(predicate)] { return !p(); }}};
}
inline detail::WaitAwaiter WaitRoutine(RoutineHandle other) {
  return {{WaitRequest::Kind::Until, 0, [other] { return !other.IsRunning(); }}};
}

}  // namespace engine
