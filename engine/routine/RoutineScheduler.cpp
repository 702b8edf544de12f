#include "engine/routine/RoutineScheduler.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/core/World.h"

namespace engine {

bool RoutineHandle::IsRunning() const { return state_ && !state_->done; }

RoutineScheduler::~RoutineScheduler() {
  for (auto& s : routines_) Finish(*s);
}

bool RoutineScheduler::OwnerGone(const RoutineState& s) const {
  Component* owner = s.owner.get();
  if (!owner) return true;
  Object* o = owner->object();
  return !o->activeInHierarchy() || o->activationEpoch() != s.ownerEpoch;
}

void RoutineScheduler::Finish(RoutineState& s) {
  if (s.coroutine) {
    s.coroutine.destroy();
    s.coroutine = {};
  }
  s.predicate = nullptr;
  s.done = true;
}

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine) {
  auto s = std::make_shared<RoutineState>();
  s->coroutine = routine.Release();
  s->owner = Ref<Component>(&owner);
  s->ownerEpoch = owner.object()->activationEpoch();
  if (!s->coroutine) {
    s->done = true;
    return RoutineHandle(s);
  }
  routines_.push_back(s);
  Resume(s);
  return RoutineHandle(s);
}

void RoutineScheduler::Resume(const std::shared_ptr<RoutineState>& s) {
  s->running = true;
  s->coroutine.promise().wait = {};
  s->coroutine.resume();
  s->running = false;
  if (s->coroutine.done() || s->stopRequested || OwnerGone(*s)) {
    Finish(*s);
    return;
  }
  WaitRequest& w = s->coroutine.promise().wait;
  const TimeState& t = world_.time();
  s->waitKind = w.kind;
  s->suspendFrame = t.frameCount;
  switch (w.kind) {
    case WaitRequest::Kind::GameSeconds: s->target = t.time + w.seconds; break;
    case WaitRequest::Kind::UnscaledSeconds: s->target = t.unscaledTime + w.seconds; break;
    case WaitRequest::Kind::Until: s->predicate = std::move(w.predicate); break;
    default: break;
  }
}

void RoutineScheduler::Stop(const RoutineHandle& handle) {
  RoutineState* s = handle.state().get();
  if (!s || s->done) return;
  if (s->running) s->stopRequested = true;  // finished once its body returns to us
  else Finish(*s);
}

void RoutineScheduler::StopAllOf(const Component* owner) {
  for (auto& s : routines_) {
    if (s->done) continue;
    if (owner && s->owner.get() != owner) continue;
    if (s->running) s->stopRequested = true;
    else Finish(*s);
  }
}

void RoutineScheduler::Tick() {
  const TimeState& t = world_.time();
  constexpr double kEps = 1e-9;
  for (size_t i = 0, n = routines_.size(); i < n; ++i) {
    std::shared_ptr<RoutineState> s = routines_[i];
    if (s->done) continue;
    if (OwnerGone(*s)) { Finish(*s); continue; }
    if (s->suspendFrame >= t.frameCount) continue;
    bool ready = true;
    switch (s->waitKind) {
      case WaitRequest::Kind::GameSeconds: ready = t.time + kEps >= s->target; break;
      case WaitRequest::Kind::UnscaledSeconds: ready = t.unscaledTime + kEps >= s->target; break;
      case WaitRequest::Kind::Until: {
        auto pred = s->predicate;  // the predicate may stop this very routine
        ready = pred && pred();
        break;
      }
      default: break;
    }
    if (s->done || OwnerGone(*s)) { Finish(*s); continue; }
    if (ready) Resume(s);
  }
  routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](auto& s) { return s->done; }),
                  routines_.end());
}

}  // namespace engine
