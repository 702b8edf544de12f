#include "engine/core/Workers.h"

#include <algorithm>
#include <exception>
#include <system_error>

namespace engine {

namespace {
// Every installed service in the order installed; Current() is the last. They may end in any order
// (applications do), so each leaves the list wherever it is.
struct Installs {
  std::mutex mutex;
  std::vector<Workers*> stack;
  std::atomic<Workers*> top{nullptr};
};
Installs& Installed() {
  static Installs installs;
  return installs;
}
}  // namespace

Workers::Workers(int threads, bool inlineJobs) : threads_(std::max(0, threads)), inlineJobs_(inlineJobs) {}

Workers::~Workers() {
  stopping_.store(true, std::memory_order_release);
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  for (std::thread& t : pool_) t.join();
  // Jobs queued after the last thread left (or with none ever made) still run.
  for (auto& job : queue_) job();
}

int Workers::MachineThreads() {
  return std::clamp(int(std::thread::hardware_concurrency()) - 1, 2, 7);
}

Workers& Workers::Current() {
  if (Workers* w = Installed().top.load(std::memory_order_acquire)) return *w;
  static Workers fallback(MachineThreads(), true);
  return fallback;
}

Workers::Use::Use(Workers& workers) : workers_(&workers) {
  Installs& in = Installed();
  std::lock_guard lock(in.mutex);
  in.stack.push_back(workers_);
  in.top.store(workers_, std::memory_order_release);
}

Workers::Use::~Use() {
  Installs& in = Installed();
  std::lock_guard lock(in.mutex);
  if (auto it = std::find(in.stack.rbegin(), in.stack.rend(), workers_); it != in.stack.rend())
    in.stack.erase(std::next(it).base());
  in.top.store(in.stack.empty() ? nullptr : in.stack.back(), std::memory_order_release);
}

int Workers::running() {
  std::lock_guard lock(mutex_);
  StartLocked();
  return int(pool_.size());
}

void Workers::StartLocked() {
  if (started_) return;
  started_ = true;
  for (int i = 0; i < threads_; ++i) {
    try {
      pool_.emplace_back([this] { Loop(); });
    } catch (const std::system_error&) {
      break;  // the system has no more threads to give: the ones made (or the callers) do the work
    }
  }
}

void Workers::Enqueue(std::function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    StartLocked();
    if (!pool_.empty() && !stop_) {
      queue_.push_back(std::move(job));
      wake_.notify_one();
      return;
    }
  }
  job();
}

void Workers::Loop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
    if (queue_.empty()) return;  // stopping, and nothing left to run
    std::function<void()> job = std::move(queue_.front());
    queue_.pop_front();
    lock.unlock();
    job();  // packaged tasks keep their own exceptions
    job = nullptr;
    lock.lock();
  }
}

void Workers::ParallelFor(int count, const std::function<void(int)>& body, int parts) {
  if (count <= 0) return;
  // Shared with the helpers: one that starts after the caller returned finds no index left and
  // touches nothing else.
  struct State {
    std::atomic<int> next{0};
    int count = 0;
    const std::function<void(int)>* body = nullptr;
    std::mutex mutex;
    std::condition_variable finished;
    int done = 0;
    std::exception_ptr error;
  };
  auto state = std::make_shared<State>();
  state->count = count;
  state->body = &body;
  auto work = [](State& s) {
    for (int i = s.next.fetch_add(1); i < s.count; i = s.next.fetch_add(1)) {
      std::exception_ptr error;
      try {
        (*s.body)(i);
      } catch (...) {
        error = std::current_exception();
      }
      std::lock_guard lock(s.mutex);
      if (error && !s.error) s.error = error;
      if (++s.done == s.count) s.finished.notify_all();
    }
  };
  int helpers = std::min(count, parts > 0 ? parts : threads_ + 1) - 1;
  {
    std::lock_guard lock(mutex_);
    StartLocked();
    helpers = std::min(helpers, int(pool_.size()));
    if (stop_) helpers = 0;
    for (int i = 0; i < helpers; ++i) queue_.push_back([state, work] { work(*state); });
  }
  if (helpers == 1) wake_.notify_one();
  else if (helpers > 1) wake_.notify_all();
  work(*state);
  std::unique_lock lock(state->mutex);
  state->finished.wait(lock, [&] { return state->done == state->count; });
  if (state->error) std::rethrow_exception(state->error);
}

}  // namespace engine
