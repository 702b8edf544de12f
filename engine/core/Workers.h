#pragma once
// The worker service: the one pool of threads the engine hands work to. The application owns it
// (and installs it as Current() for its lifetime); tools and tests without an application get a
// process-wide one in inline mode.
//
// Three ways to hand work over:
//   Submit       a job whose result someone waits for (a scene parse, a settings read). In inline
//                mode (headless runs, tests) it runs at once on the caller, so its result is ready
//                on the very next frame whatever the machine's speed: that is what makes headless
//                runs deterministic, and the only place that does.
//   Offload      a job nobody waits for the timing of (freeing a parsed scene, flushing a folder):
//                on a worker whenever one exists, inline mode or not.
//   ParallelFor  a job split in parts, run by the workers and the caller together; returns when
//                every part is done (a save batch, the rasteriser's bands). Its caller takes parts
//                too, so it finishes even when every worker is busy or none could be made.
// When no thread can be made every job runs on the caller: nothing waits for a thread that never
// comes. A job that throws hands its exception to its future (ParallelFor: to its caller).
//
// Threads of the process and what each may touch:
//   main        the world and everything in it: objects, components, Ref and its anchors (a plain
//               flag, main thread only), systems, the SdkQueue's continuations, the audio
//               back end's calls, DeferredSaves scopes.
//   workers     only what their job was handed (a file to parse into a fresh description, a
//               batch's own file and data, a folder to flush, a description to free) and the
//               locked singletons below. They never touch a scene object or a component, and no
//               component is made on them. Results reach the main thread through a future read
//               by the SdkQueue (SdkDispatcher::Post with `work`) at a frame begin.
//   SDL audio   the device callback: it only mixes sample blocks the audio back end's feeder
//               already made, taken from a lock-free ring; it reads no file and frees nothing.
// Process-wide singletons and their rule:
//   Paths, Layers/SortingLayers, Registry lookups, Log, Preferences, RemoteSettings,
//   DeferredSaves: any thread, under their own mutex; readers get copies (AssetRoots, Names).
//   Registry registration: static initialisers only, before main (a name registered twice ends the
//   program). Workers::Current: installed and removed on the main thread while no job runs.
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <vector>

namespace engine {

class Workers {
 public:
  /// `threads` workers, started on first need (0: none; every job runs on its caller). `inlineJobs`:
  /// Submit runs its job at once on the caller.
  Workers(int threads, bool inlineJobs);
  /// Runs every job already handed over, then ends the threads.
  ~Workers();
  Workers(const Workers&) = delete;
  Workers& operator=(const Workers&) = delete;

  /// Workers for this machine: one fewer than its cores, between 2 and 7.
  static int MachineThreads();

  template <class F>
  auto Submit(F&& job) -> std::future<std::invoke_result_t<std::decay_t<F>&>> {
    using R = std::invoke_result_t<std::decay_t<F>&>;
    auto task = std::make_shared<std::packaged_task<R()>>(std::forward<F>(job));
    std::future<R> result = task->get_future();
    if (inlineJobs_) (*task)();
    else Enqueue([task] { (*task)(); });
    return result;
  }
  template <class F>
  auto Offload(F&& job) -> std::future<std::invoke_result_t<std::decay_t<F>&>> {
    using R = std::invoke_result_t<std::decay_t<F>&>;
    auto task = std::make_shared<std::packaged_task<R()>>(std::forward<F>(job));
    std::future<R> result = task->get_future();
    Enqueue([task] { (*task)(); });
    return result;
  }
  /// Runs body(0) .. body(count - 1), at most `parts` of them at once (0: as many as there are
  /// threads, the caller included). Rethrows the first exception a part threw, once all are done.
  void ParallelFor(int count, const std::function<void(int)>& body, int parts = 0);

  int threads() const { return threads_; }
  bool inlineJobs() const { return inlineJobs_; }
  /// Threads running, started if they were not yet (fewer than asked when the system made fewer).
  int running();
  /// True once the service has begun to end: a long job (the audio feeder) returns then.
  bool stopping() const { return stopping_.load(std::memory_order_acquire); }

  /// The installed service, else the process-wide inline one.
  static Workers& Current();
  /// Makes `workers` Current() while it lives (the application's own); uses may end in any order.
  /// Main thread.
  class Use {
   public:
    explicit Use(Workers& workers);
    ~Use();
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;

   private:
    Workers* workers_;
  };

 private:
  /// Queues `job` for a worker; runs it on the caller when there is none.
  void Enqueue(std::function<void()> job);
  void StartLocked();
  void Loop();

  const int threads_;
  const bool inlineJobs_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> queue_;
  std::vector<std::thread> pool_;
  bool started_ = false;
  bool stop_ = false;
  std::atomic<bool> stopping_{false};
};

}  // namespace engine
