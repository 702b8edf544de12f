#include "engine/sdk/SdkQueue.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <string>

#include "engine/io/Log.h"

namespace engine {

SdkQueue::~SdkQueue() {
  std::vector<Item> items;
  {
    std::lock_guard lock(mutex_);
    items.swap(items_);
  }
  for (auto& item : items)
    if (item.work.valid()) item.work.wait();
}

void SdkQueue::Post(std::function<void()> done, int delayFrames, std::future<void> work) {
  Item item;
  item.remaining = std::max(1, delayFrames);
  item.work = std::move(work);
  item.done = std::move(done);
  std::lock_guard lock(mutex_);
  items_.push_back(std::move(item));
}

void SdkQueue::Drain() {
  // Continuations may post more: those wait for the next frame begin.
  std::vector<Item> taken;
  {
    std::lock_guard lock(mutex_);
    taken.swap(items_);
  }
  // An item is due once its delay is over and its work (if any) has finished; the frame never
  // waits for a worker. In inline mode the work finished when it was posted.
  std::vector<Item> due, keep;
  for (auto& item : taken) {
    if (item.remaining > 1) --item.remaining;
    else item.remaining = 0;
    const bool ready = !item.work.valid() || item.work.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    (item.remaining == 0 && ready ? due : keep).push_back(std::move(item));
  }
  if (!keep.empty()) {
    std::lock_guard lock(mutex_);
    items_.insert(items_.begin(), std::make_move_iterator(keep.begin()), std::make_move_iterator(keep.end()));
  }
  for (auto& item : due) {
    try {
      if (item.work.valid()) item.work.get();
      if (item.done) item.done();
    } catch (const std::exception& e) {
      Log::Error(std::string("SdkQueue: a service completion failed: ") + e.what());
    }
  }
}

size_t SdkQueue::pendingCount() const {
  std::lock_guard lock(mutex_);
  return items_.size();
}

SdkDispatcher::SdkDispatcher(World&) : queue_(std::make_shared<SdkQueue>()) {}

}  // namespace engine
