/*
 * Runs coroutines on behalf of components, carrying each from one wait to the next. Start runs a
 * body up to its first wait, BeginWait records what was asked for, and Tick resumes the body once
 * that is over. End passes control straight on to routines waiting for the one that ended. Frames
 * are destroyed in Finish, and finished states stay listed until the end of Tick, so index loops
 * survive re-entry.
 */
#include "engine/routine/RoutineScheduler.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/core/World.h"

namespace engine {

bool RoutineHandle::IsRunning() const {
  return state_ && !state_->done && !RoutineScheduler::OwnerGone(*state_);
}

RoutineScheduler::~RoutineScheduler() {
  for (size_t i = 0; i < routines_.size(); ++i) Finish(*routines_[i]);
}

bool RoutineScheduler::OwnerGone(const RoutineState& s) {
  Component* owner = s.owner.get();
  if (!owner) return true;
  Object* o = owner->object();
  // A changed epoch counts as gone even if the object is active now: a routine started at epoch 4
  // does not carry on at epoch 5.
  return !o->activeInHierarchy() || o->activationEpoch() != s.ownerEpoch;
}

size_t RoutineScheduler::runningCount() const {
  return static_cast<size_t>(std::count_if(routines_.begin(), routines_.end(), [](const std::shared_ptr<RoutineState>& s) {
    return s && !s->done && !s->stopRequested && !OwnerGone(*s);
  }));
}

void RoutineScheduler::Finish(RoutineState& s) {
  if (s.done) return;
  // Marked first: the frame's destructors may reach the scheduler again.
  s.done = true;
  s.predicate = nullptr;
  if (Routine::Handle c = s.coroutine) {
    // Cleared before destroy(), so code reached from the frame's destructors finds no handle to a
    // frame being torn down.
    s.coroutine = {};
    c.destroy();
  }
  std::shared_ptr<RoutineState> awaited = std::move(s.awaited);
  s.awaited.reset();
  const bool owns = s.ownsAwaited;
  s.ownsAwaited = false;
  // Only a sub-routine is stopped along with its parent; a routine awaited through its handle
  // keeps running.
  if (owns && awaited) StopState(*awaited);
}

void RoutineScheduler::StopState(RoutineState& s) {
  if (s.done) return;
  // A coroutine may only be destroyed while suspended, so one that stops itself is flagged here
  // and Resume ends it.
  if (s.running) s.stopRequested = true;  // finished once its body returns to us
  else Finish(s);
}

std::shared_ptr<RoutineState> RoutineScheduler::Launch(Routine::Handle coroutine, const Ref<Component>& owner,
                                                       unsigned epoch) {
  auto s = std::make_shared<RoutineState>();
  s->coroutine = coroutine;
  s->owner = owner;
  s->ownerEpoch = epoch;
  // The state now owns the frame. An empty handle gives a state that is done from the start and
  // never enters the list.
  if (coroutine) routines_.push_back(s);
  else s->done = true;
  return s;
}

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine) {
  auto s = Launch(routine.Release(), Ref<Component>(&owner), owner.object()->activationEpoch());
  if (!s->done) Resume(s);
  return RoutineHandle(s);
}

void RoutineScheduler::Resume(const std::shared_ptr<RoutineState>& s) {
  for (;;) {
    if (s->done) return;
    s->running = true;
    // Emptied so that BeginWait cannot read the previous suspension's request again.
    s->coroutine.promise().wait = {};
    s->coroutine.resume();
    s->running = false;
    if (s->coroutine.done() || s->stopRequested || OwnerGone(*s)) return End(s);
    if (BeginWait(s)) return;
  }
}

bool RoutineScheduler::BeginWait(const std::shared_ptr<RoutineState>& s) {
  WaitRequest& w = s->coroutine.promise().wait;
  const TimeState& t = world_.time();
  s->waitKind = w.kind;
  // Tick passes over routines suspended in the current frame, so even a wait without a condition
  // lasts until the next frame.
  s->suspendFrame = t.frameCount;
  switch (w.kind) {
    // At time 10 a wait of 2.5 seconds gives the target 12.5.
    case WaitRequest::Kind::GameSeconds: s->target = t.time + w.seconds; return true;
    case WaitRequest::Kind::UnscaledSeconds: s->target = t.unscaledTime + w.seconds; return true;
    case WaitRequest::Kind::Until: s->predicate = std::move(w.predicate); return true;
    case WaitRequest::Kind::SubRoutine: {
      Routine::Handle h = Routine::Handle::from_address(w.child.address());
      // w lives in the parent's frame, which may be destroyed while the child runs, so it is
      // emptied here and not read after Resume(child).
      w.child = {};
      if (!h) return false;
      std::shared_ptr<RoutineState> child = Launch(h, s->owner, s->ownerEpoch);
      s->awaited = child;
      s->ownsAwaited = true;
      child->waiters.push_back(s);
      // Makes End skip this parent if the child ends inside Resume(child); otherwise the parent
      // would be resumed there and again by the loop that called BeginWait.
      s->settingUp = true;
      Resume(child);
      s->settingUp = false;
      // If the child's body stopped this parent, true makes Resume leave it alone.
      if (s->done || !child->done) return true;
      // It ended without waiting: go on at once.
      s->awaited.reset();
      s->ownsAwaited = false;
      if (OwnerGone(*s)) {
        Finish(*s);
        return true;
      }
      return false;
    }
    case WaitRequest::Kind::Routine: {
      std::shared_ptr<RoutineState> other = std::move(w.other);
      w.other.reset();
      if (!other || other->done || OwnerGone(*other)) return false;
      s->awaited = other;
      s->ownsAwaited = false;
      other->waiters.push_back(s);
      return true;
    }
    default: return true;
  }
}

void RoutineScheduler::End(const std::shared_ptr<RoutineState>& s) {
  Finish(*s);
  // Whoever waits for it goes on now, in this very frame.
  auto waiters = std::move(s->waiters);
  s->waiters.clear();
  for (auto& weak : waiters) {
    std::shared_ptr<RoutineState> p = weak.lock();
    // A waiter may have been stopped or have moved on to another wait since it was listed, so only
    // one still awaiting s is resumed.
    if (!p || p->done || p->running || p->settingUp || p->awaited != s) continue;
    p->awaited.reset();
    p->ownsAwaited = false;
    if (OwnerGone(*p)) Finish(*p);
    else Resume(p);
  }
}

void RoutineScheduler::Stop(const RoutineHandle& handle) {
  if (RoutineState* s = handle.state().get()) StopState(*s);
}

void RoutineScheduler::StopAllOf(const Component* owner) {
  // Index loop: a frame's destructors may start routines.
  for (size_t i = 0; i < routines_.size(); ++i) {
    std::shared_ptr<RoutineState> s = routines_[i];
    if (s->done) continue;
    // A null owner matches every routine.
    if (owner && s->owner.get() != owner) continue;
    StopState(*s);
  }
}

void RoutineScheduler::ReleaseOrphans() {
  for (size_t i = 0; i < routines_.size(); ++i) {
    std::shared_ptr<RoutineState> s = routines_[i];
    // Only destroyed owners count here; routines of deactivated ones are dropped by Tick.
    if (!s->done && !s->owner.get()) StopState(*s);
  }
}

void RoutineScheduler::Tick() {
  const TimeState& t = world_.time();
  // Absorbs rounding in summed frame times: 2.4999999999 already meets a target of 2.5.
  constexpr double kEps = 1e-9;
  for (size_t i = 0, n = routines_.size(); i < n; ++i) {
    // A copy of the pointer, because a resumed body may start routines and make the vector
    // reallocate.
    std::shared_ptr<RoutineState> s = routines_[i];
    if (s->done) continue;
    if (OwnerGone(*s)) { Finish(*s); continue; }
    if (s->suspendFrame >= t.frameCount) continue;
    bool ready = true;
    switch (s->waitKind) {
      case WaitRequest::Kind::GameSeconds: ready = t.time + kEps >= s->target; break;
      case WaitRequest::Kind::UnscaledSeconds: ready = t.unscaledTime + kEps >= s->target; break;
      case WaitRequest::Kind::Until: {
        // Held outside the state while it runs: the predicate may stop this very routine. Moved,
        // not copied, so that checking a wait allocates nothing; put back unless it was stopped.
        std::function<bool()> pred = std::move(s->predicate);
        s->predicate = nullptr;
        ready = pred && pred();
        if (!s->done && !s->predicate) s->predicate = std::move(pred);
        break;
      }
      case WaitRequest::Kind::SubRoutine:
      case WaitRequest::Kind::Routine:
        // Stopped rather than ended (an end resumes its waiters itself).
        ready = !s->awaited || s->awaited->done || OwnerGone(*s->awaited);
        break;
      default: break;
    }
    // The predicate may have stopped this routine or deactivated its owner.
    if (s->done || OwnerGone(*s)) { Finish(*s); continue; }
    if (!ready) continue;
    s->awaited.reset();
    s->ownsAwaited = false;
    Resume(s);
  }
  routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](auto& s) { return s->done; }),
                  routines_.end());
}

}  // namespace engine
