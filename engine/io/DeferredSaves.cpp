/*
 * Keeps one process-wide queue of waiting writes and a count of open scopes, both behind one
 * mutex. Entries are taken out under the lock and handed to Run, which holds it only to update the
 * counter. The writes themselves run unlocked, so a write may call back into this class without
 * deadlocking.
 */
#include "engine/io/DeferredSaves.h"

#include <algorithm>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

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

// The writes of one batch go to different files: they run side by side, so the frame waits for
// about one disk flush however many files changed.
void Run(std::vector<Pending> batch) {
  {
    std::lock_guard lock(TheState().mutex);
    TheState().writes += static_cast<long long>(batch.size());
  }
  std::vector<std::thread> helpers;
  // Element 0 stays with the calling thread: three writes start two helpers, and a single write
  // starts none.
  for (size_t i = 1; i < batch.size(); ++i)
    if (batch[i].write) helpers.emplace_back(std::move(batch[i].write));
  if (!batch.empty() && batch[0].write) batch[0].write();
  for (std::thread& t : helpers) t.join();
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
