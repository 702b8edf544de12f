#pragma once
// A list of listeners that UI widgets call back (a button's click, a field's end of editing).
//
// AddListener returns an id; RemoveListener(id) takes out that one listener, RemoveAllListeners
// every one. Invoke is safe against changes made by the listeners it calls: one removed during the
// call is skipped if it has not run yet, one added runs from the next Invoke on.
//
// A listener added with an owner (AddListener(*this, ...)) is dropped once that owner (an object
// or component) is destroyed, so it may capture the owner's `this`.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

/// Names one listener of a UiEvent; 0 is never handed out.
using EventListenerId = std::uint64_t;

template <class... Args>
class UiEvent {
 public:
  using Listener = std::function<void(Args...)>;

  UiEvent() = default;
  /// Listeners belong to the widget that owns the event: a copy starts empty.
  UiEvent(const UiEvent&) {}
  UiEvent& operator=(const UiEvent&) { return *this; }

  /// Adds `listener` at the end (listeners run in the order added). Returns its id.
  EventListenerId AddListener(Listener listener) { return Add(std::move(listener), nullptr); }
  /// The same, owned by `owner`: dropped once the owner is destroyed.
  EventListenerId AddListener(const Trackable& owner, Listener listener) {
    if (!owner.IsAlive()) return 0;
    return Add(std::move(listener), owner.anchor());
  }
  /// Removes one listener; false when the id is not (or no longer) listening.
  bool RemoveListener(EventListenerId id) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
      if (it->id == id) {
        entries_.erase(it);
        return true;
      }
    return false;
  }
  void RemoveAllListeners() { entries_.clear(); }
  /// Listeners whose owner (if any) still lives.
  int listenerCount() const {
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [](auto& e) { return !e.OwnerGone(); }));
  }
  bool HasListener(EventListenerId id) const {
    for (auto& e : entries_)
      if (e.id == id) return !e.OwnerGone();
    return false;
  }

  void Invoke(Args... args) {
    std::erase_if(entries_, [](const Entry& e) { return e.OwnerGone(); });
    if (entries_.empty()) return;
    // A snapshot: listeners may add or remove listeners (or the widget's whole list) while we run.
    const auto snapshot = entries_;
    for (const auto& e : snapshot) {
      if (!HasListener(e.id)) continue;
      Listener& fn = *e.fn;  // kept alive by the snapshot even if removed meanwhile
      fn(args...);
    }
  }

 private:
  struct Entry {
    EventListenerId id;
    std::shared_ptr<Listener> fn;
    std::shared_ptr<Anchor> owner;  // set: dropped once the owner is destroyed
    bool OwnerGone() const { return owner && !owner->alive; }
  };
  EventListenerId Add(Listener listener, std::shared_ptr<Anchor> owner) {
    if (!listener) return 0;
    const EventListenerId id = nextId_++;
    entries_.push_back({id, std::make_shared<Listener>(std::move(listener)), std::move(owner)});
    return id;
  }
  std::vector<Entry> entries_;
  EventListenerId nextId_ = 1;
};

}  // namespace engine
