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
  long long suspendFrame = 0;
  bool running = false;     // inside resume()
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
  /// Resumes every routine whose wait is over. Routines started during the tick wait for the next one.
  void Tick();
  size_t count() const { return routines_.size(); }

 private:
  void Resume(const std::shared_ptr<RoutineState>& s);
  void Finish(RoutineState& s);
  bool OwnerGone(const RoutineState& s) const;

  World& world_;
  std::vector<std::shared_ptr<RoutineState>> routines_;
};

}  // namespace engine
