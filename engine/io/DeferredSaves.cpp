#include "engine/io/DeferredSaves.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Workers.h"
#include "engine/io/Log.h"

namespace engine {

namespace {

struct Pending {
  const void* owner;
  std::function<void()> write;
};

struct State {
  std::mutex mutex;
  int depth = 0;
  std::vector<Pending> pending;
  long long writes = 0;
};

State& TheState() {
  static State s;
  return s;
}

// One write of a batch. A writer that throws (a value its encoder refuses, a full disk deep in a
// library) is logged and skipped: the batch's other files are still written, and the frame goes on.
void RunOne(const Pending& p) {
  if (!p.write) return;
  try {
    p.write();
  } catch (const std::exception& e) {
    Log::Error(std::string("DeferredSaves: a save failed: ") + e.what());
  } catch (...) {
    Log::Error("DeferredSaves: a save failed");
  }
}

// The writes of one batch go to different files: they run side by side on the worker service, so
// the frame waits for about one disk flush however many files changed (on the caller alone when no
// worker thread can be made).
void Run(std::vector<Pending> batch) {
  {
    std::lock_guard lock(TheState().mutex);
    TheState().writes += static_cast<long long>(batch.size());
  }
  if (batch.size() == 1) return RunOne(batch[0]);
  Workers::Current().ParallelFor(int(batch.size()), [&batch](int i) { RunOne(batch[size_t(i)]); });
}

std::vector<Pending> TakeAll() {
  std::lock_guard lock(TheState().mutex);
  // Leaves an empty queue behind, so requests made while this batch runs form the next one.
  return std::exchange(TheState().pending, {});
}

}  // namespace

DeferredSaves::Scope::Scope() {
  std::lock_guard lock(TheState().mutex);
  ++TheState().depth;
}

DeferredSaves::Scope::~Scope() {
  {
    std::lock_guard lock(TheState().mutex);
    // Closing an inner scope takes the depth from 2 to 1 and writes nothing. Flush sits outside
    // this block because it locks the same non-recursive mutex.
    if (--TheState().depth > 0) return;
  }
  Flush();
}

void DeferredSaves::Request(const void* owner, std::function<void()> write) {
  {
    std::lock_guard lock(TheState().mutex);
    State& s = TheState();
    if (s.depth > 0) {
      // A replaced write keeps its first place in the queue: requests from A, B, A leave A's
      // second write ahead of B's.
      auto it = std::find_if(s.pending.begin(), s.pending.end(), [owner](const Pending& p) { return p.owner == owner; });
      if (it != s.pending.end()) it->write = std::move(write);
      else s.pending.push_back({owner, std::move(write)});
      return;
    }
  }
  std::vector<Pending> now;
  now.push_back({owner, std::move(write)});
  Run(std::move(now));
}

void DeferredSaves::Flush() {
  // A write may ask for another (a writer that saves a second file): keep going until none waits.
  for (auto batch = TakeAll(); !batch.empty(); batch = TakeAll()) Run(std::move(batch));
}

void DeferredSaves::Flush(const void* owner) {
  std::vector<Pending> mine;
  {
    std::lock_guard lock(TheState().mutex);
    auto& pending = TheState().pending;
    // Request keeps at most one entry per owner, so the first match is the only one.
    auto it = std::find_if(pending.begin(), pending.end(), [owner](const Pending& p) { return p.owner == owner; });
    if (it == pending.end()) return;
    mine.push_back(std::move(*it));
    pending.erase(it);
  }
  Run(std::move(mine));
}

bool DeferredSaves::deferring() {
  std::lock_guard lock(TheState().mutex);
  return TheState().depth > 0;
}

long long DeferredSaves::writes() {
  std::lock_guard lock(TheState().mutex);
  return TheState().writes;
}

}  // namespace engine
