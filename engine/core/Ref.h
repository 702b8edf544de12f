#pragma once
// Weak handles to scene objects and components.
//
// Every scene object and component carries a shared "anchor" that is switched off the moment it is
// destroyed. A Ref<T> holds the anchor and a raw pointer and hands the pointer out only while the
// anchor is alive, so a stale reference reads as empty instead of dangling. The anchor's flag is a
// plain bool: Refs are read, copied and switched off on the main thread only.
#include <cstddef>
#include <memory>
#include <type_traits>

namespace engine {

struct Anchor {
  bool alive = true;
};

/// Base of everything a Ref can point at.
class Trackable {
 public:
  Trackable() : anchor_(std::make_shared<Anchor>()) {}
  Trackable(const Trackable&) = delete;
  Trackable& operator=(const Trackable&) = delete;
  virtual ~Trackable() { anchor_->alive = false; }

  /// False from the moment Destroy was called on it (or on an ancestor).
  bool IsAlive() const { return anchor_->alive; }
  const std::shared_ptr<Anchor>& anchor() const { return anchor_; }

 protected:
  void MarkDead() { anchor_->alive = false; }

 private:
  std::shared_ptr<Anchor> anchor_;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : ptr_(p) {
    if (p) anchor_ = p->anchor();
  }
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& o) : anchor_(o.anchor_), ptr_(o.ptr_) {}

  /// The target, or nullptr once it has been destroyed.
  T* get() const { return (anchor_ && anchor_->alive) ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  void reset() { anchor_.reset(); ptr_ = nullptr; }

  /// Identity comparison; two empty refs are equal, a dead ref equals an empty one.
  template <class U>
  bool operator==(const Ref<U>& o) const { return get() == o.get(); }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  bool operator==(const T* p) const { return get() == p; }

  /// Checked downcast: empty when the target is not a U.
  template <class U>
  Ref<U> As() const {
    return Ref<U>(dynamic_cast<U*>(get()));
  }

 private:
  template <class U>
  friend class Ref;
  std::shared_ptr<Anchor> anchor_;
  T* ptr_ = nullptr;
};

}  // namespace engine
