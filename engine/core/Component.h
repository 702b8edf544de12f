#pragma once
// Base of every behaviour attached to a scene object. Main thread only: no component is made,
// read or destroyed on another thread (see the thread table in Workers.h).
#include <cstdint>
#include <string>

#include "engine/core/Contact.h"
#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"

namespace engine {

class Object;
class Transform;
class World;
struct TypeInfo;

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
  size_t slot_ = 0;          // index in the world's creation-order list
};

/// Process-wide id source shared by objects and components: ids are never reused in a run.
int NextInstanceId();

}  // namespace engine
