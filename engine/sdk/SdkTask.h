#pragma once
// The outcome of an asynchronous service call. Main thread only: services finish their tasks from
// the world's SdkQueue, and continuations run there too.
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/sdk/SdkQueue.h"

namespace engine {

enum class TaskStatus { Running, Completed, Faulted, Canceled };
const char* TaskStatusName(TaskStatus status);

struct NoResult {};

template <class T = NoResult>
class SdkTask : public std::enable_shared_from_this<SdkTask<T>> {
 public:
  using Continuation = std::function<void(const SdkTask&)>;

  /// A running task whose late continuations go through `world`'s queue.
  static std::shared_ptr<SdkTask> Make(World& world) {
    std::shared_ptr<SdkTask> task(new SdkTask());
    task->queue_ = SdkDispatcher::Of(world).queue();
    return task;
  }

  TaskStatus status() const { return status_; }
  bool IsDone() const { return status_ != TaskStatus::Running; }
  bool IsCompleted() const { return status_ == TaskStatus::Completed; }
  bool IsFaulted() const { return status_ == TaskStatus::Faulted; }
  bool IsCanceled() const { return status_ == TaskStatus::Canceled; }
  const T& result() const { return result_; }

  /// Runs `c` on the main thread once the task is done: as it finishes, or at the next frame begin
  /// when it is done already. Dropped when the world has gone.
  void ContinueWithOnMainThread(Continuation c) {
    if (!IsDone()) {
      continuations_.push_back(std::move(c));
      return;
    }
    if (auto queue = queue_.lock())
      queue->Post([self = this->shared_from_this(), c = std::move(c)] { c(*self); });
  }

  /// Ends the task (the first call wins) and runs its continuations.
  void Finish(TaskStatus status, T result = T{}) {
    if (IsDone() || status == TaskStatus::Running) return;
    status_ = status;
    result_ = std::move(result);
    auto continuations = std::move(continuations_);
    continuations_.clear();
    for (auto& c : continuations) c(*this);
  }

 private:
  SdkTask() = default;
  TaskStatus status_ = TaskStatus::Running;
  T result_{};
  std::weak_ptr<SdkQueue> queue_;
  std::vector<Continuation> continuations_;
};

}  // namespace engine
