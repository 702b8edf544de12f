#pragma once
// Base of every behaviour attached to a scene object. Main thread only: no component is made,
// read or destroyed on another thread (see the thread table in Workers.h).
#include <cstdint>
#include <string>
#include <type_traits>

#include "engine/core/Contact.h"
#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"

namespace engine {

class Object;
class Transform;
class World;
struct TypeInfo;

/// The per-frame hooks a component type overrides: the world walks only the components that have
/// each (World.h), so the many that never run in a frame cost it nothing.
enum FrameHooks : uint8_t { kFixedStepHook = 1, kUpdateHook = 2, kLateUpdateHook = 4, kAllFrameHooks = 7 };

class Component : public Trackable {
 public:
  Component();
  ~Component() override;

  Object* object() const { return owner_; }
  Transform& transform() const;
  World* world() const;
  /// Unique in the run, never reused, negative.
  int GetInstanceID() const { return instanceId_; }
  /// Registered type name ("SpriteRenderer"), or "" for an unregistered type.
  const std::string& TypeName() const;
  const TypeInfo* typeInfo() const { return type_; }

  bool enabled() const { return enabled_; }
  /// Runs OnEnable/OnDisable at once when the object is active in the hierarchy.
  void SetEnabled(bool enabled);
  /// Enabled, created and its object active in the hierarchy.
  bool isActiveAndEnabled() const;

  // ---- step routines (see engine/routine/Routine.h)
  /// Runs the routine at once up to its first wait; it then belongs to this component and ends for
  /// good when the component's object is deactivated or destroyed. Returns a handle that reads not
  /// running when the routine finished synchronously; an empty one, with a warning in the log, when
  /// this component cannot host routines (destroyed, or on an inactive object).
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle& handle);
  void StopAllRoutines();

  // ---- life-cycle hooks, in the order written in World.h
  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void OnStart() {}
  virtual void OnFixedStep() {}
  virtual void OnUpdate() {}
  virtual void OnLateUpdate() {}
  virtual void OnDestroy() {}
  virtual void OnCollisionEnter2D(const Collision2D&) {}
  virtual void OnCollisionStay2D(const Collision2D&) {}
  virtual void OnCollisionExit2D(const Collision2D&) {}
  virtual void OnTriggerEnter2D(const Collision2D&) {}
  virtual void OnTriggerStay2D(const Collision2D&) {}
  virtual void OnTriggerExit2D(const Collision2D&) {}
  virtual void OnApplicationFocus(bool) {}
  virtual void OnApplicationQuit() {}

 private:
  friend class Object;
  friend class World;
  Object* owner_ = nullptr;
  const TypeInfo* type_ = nullptr;
  int instanceId_;
  bool enabled_ = true;
  bool created_ = false;     // OnCreate has run
  bool started_ = false;     // OnStart has run
  bool enabledCalled_ = false;  // OnEnable ran without a matching OnDisable
  bool startQueued_ = false;
  uint8_t frameHooks_ = kAllFrameHooks;  // FrameHooks of its type
  size_t slot_ = 0;          // index in the world's creation-order list
};

/// Process-wide id source shared by objects and components: ids are never reused in a run.
int NextInstanceId();

namespace detail {
/// Whether `&T::Hook` names Component's own empty hook. A hook that cannot be named from here
/// (hidden or ambiguous) reads as overridden, which only costs a call.
template <class T>
concept KeepsFixedStep = std::is_same_v<decltype(&T::OnFixedStep), void (Component::*)()>;
template <class T>
concept KeepsUpdate = std::is_same_v<decltype(&T::OnUpdate), void (Component::*)()>;
template <class T>
concept KeepsLateUpdate = std::is_same_v<decltype(&T::OnLateUpdate), void (Component::*)()>;
}  // namespace detail

template <class T>
constexpr uint8_t FrameHooksOf() {
  return static_cast<uint8_t>((detail::KeepsFixedStep<T> ? 0 : kFixedStepHook) |
                              (detail::KeepsUpdate<T> ? 0 : kUpdateHook) |
                              (detail::KeepsLateUpdate<T> ? 0 : kLateUpdateHook));
}

}  // namespace engine
