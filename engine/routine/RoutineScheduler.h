#pragma once
// Runs the step routines of one world. Owned by World; components reach it through StartRoutine.
#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"

namespace engine {

class Component;
class World;

struct RoutineState {
  Routine::Handle coroutine;
  Ref<Component> owner;
  unsigned ownerEpoch = 0;  // the owner object's activation epoch when started
  WaitRequest::Kind waitKind = WaitRequest::Kind::None;
  double target = 0;        // game or unscaled time to resume at
  std::function<bool()> predicate;
  std::shared_ptr<RoutineState> awaited;  // the routine this one waits for (sub-routine or other)
  bool ownsAwaited = false;               // a sub-routine: it stops with this one
  std::vector<std::weak_ptr<RoutineState>> waiters;  // routines waiting for this one to end
  long long suspendFrame = 0;
  bool running = false;     // inside resume()
  bool settingUp = false;   // starting its sub-routine: a synchronous end is handled by the caller
  bool stopRequested = false;
  bool done = false;
};

class RoutineScheduler {
 public:
  explicit RoutineScheduler(World& world) : world_(world) {}
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  RoutineHandle Start(Component& owner, Routine routine);
  void Stop(const RoutineHandle& handle);
  void StopAllOf(const Component* owner);
  /// Releases the frame of every routine whose owner has been destroyed (before the owner is freed).
  void ReleaseOrphans();
  /// Resumes every routine whose wait is over. Routines started during the tick wait for the next one.
  void Tick();
  size_t count() const { return routines_.size(); }
  /// Routines that will resume: not ended, not stopped, their owner still there and active (count()
  /// also holds those the next tick drops).
  size_t runningCount() const;

  /// The owner has been deactivated or destroyed since the routine started.
  static bool OwnerGone(const RoutineState& s);

 private:
  std::shared_ptr<RoutineState> Launch(Routine::Handle coroutine, const Ref<Component>& owner, unsigned epoch);
  void Resume(const std::shared_ptr<RoutineState>& s);
  /// Sets up the wait the routine just asked for; false when it is over already (resume again).
  bool BeginWait(const std::shared_ptr<RoutineState>& s);
  void End(const std::shared_ptr<RoutineState>& s);
  void Finish(RoutineState& s);
  void StopState(RoutineState& s);

  World& world_;
  std::vector<std::shared_ptr<RoutineState>> routines_;
};

}  // namespace engine
