#pragma once
// Completions of the platform services (dependency check, analytics, remote settings) reach the
// game on the main thread only: each service posts its continuation to the world's queue, and the
// SdkDispatcher system runs the due ones at the start of a frame (OnFrameBegin).
//
// It is the one queue through which work done off the main thread comes back to it: scene loads
// (AssetLoader) and the services post here.
//
// A continuation posted with a delay of N frames runs at the first frame begin, N or more after the
// post, that finds its work (a future from the worker service) finished; never during the frame
// that posted it, and the frame never waits for a worker. In inline mode (headless runs, tests) the
// work is done when posted, so every request completes on the same frame whatever the machine's
// speed.
#include <cstddef>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/core/World.h"

namespace engine {

class SdkQueue {
 public:
  SdkQueue() = default;
  SdkQueue(const SdkQueue&) = delete;
  SdkQueue& operator=(const SdkQueue&) = delete;
  /// Waits for workers still running; their continuations are dropped.
  ~SdkQueue();

  /// Queues `done` for the `delayFrames`-th frame begin from now (at least 1). When `work` is
  /// valid, `done` runs only after it has finished (at a later frame begin when it has not yet).
  /// Any thread.
  void Post(std::function<void()> done, int delayFrames = 1, std::future<void> work = {});
  /// Runs the due continuations in the order they were posted. Main thread.
  void Drain();
  size_t pendingCount() const;

 private:
  struct Item {
    int remaining = 1;
    std::future<void> work;
    std::function<void()> done;
  };
  mutable std::mutex mutex_;
  std::vector<Item> items_;
};

/// The per-world system that drains the queue at frame begin.
class SdkDispatcher : public WorldSystem {
 public:
  explicit SdkDispatcher(World& world);
  /// The dispatcher of `world`, made on first use.
  static SdkDispatcher& Of(World& world) { return world.System<SdkDispatcher>(); }

  void OnFrameBegin() override { queue_->Drain(); }
  int order() const override { return -90; }

  /// The queue; tasks keep a weak handle to it so that they never outlive-and-touch a dead world.
  const std::shared_ptr<SdkQueue>& queue() const { return queue_; }
  void Post(std::function<void()> done, int delayFrames = 1, std::future<void> work = {}) {
    queue_->Post(std::move(done), delayFrames, std::move(work));
  }
  size_t pendingCount() const { return queue_->pendingCount(); }

 private:
  std::shared_ptr<SdkQueue> queue_;
};

}  // namespace engine
