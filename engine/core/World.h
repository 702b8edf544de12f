#pragma once
// One running scene: it owns its objects, its clocks, its routines and its systems. Main thread
// only; work done elsewhere comes back through the SdkQueue (see the thread table in Workers.h).
//
// Order of one frame (World::Step):
//   1. clocks advance (unscaled delta given; scaled = unscaled x time scale)
//   2. systems: OnFrameBegin        (input, finished loads, posted service completions)
//   3. components: OnStart          (once, for each component enabled since the last frame)
//   4. fixed steps, 0..cap of them, each: components OnFixedStep, then systems OnFixedStep
//      (the physics step and its contact and trigger hooks); none at time scale 0
//   5. components: OnUpdate
//   6. step routines resume
//   7. systems: OnUpdate            (tweens, animation)
//   8. components: OnLateUpdate
//   9. systems: OnLateUpdate        (followers, layout)
//  10. destroyed objects run OnDisable and OnDestroy (children first) and are removed
// Components run in creation order within each phase; steps 4, 5 and 8 walk only the components
// whose type overrides that hook (FrameHooks, kept in lists as components are added and removed). A component created during a phase first
// gets OnStart in the next frame. Creation: OnCreate then OnEnable, at once when added to an
// active object outside a batch; for a batch (scene load, Instantiate) after the whole batch is
// built, component by component in build order (each OnCreate directly followed by its OnEnable).
// On an inactive object both wait for its first activation.
// Destroy: from the call on, Refs to the object, its children and components read empty and they
// get no callbacks but the final OnDisable/OnDestroy of step 10.
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/time/Time.h"

namespace engine {

class World;

/// A per-world service (tweens, physics, input, ...) ticked by the frame order above.
class WorldSystem {
 public:
  virtual ~WorldSystem() = default;
  virtual void OnFrameBegin() {}
  virtual void OnFixedStep(float /*dt*/) {}
  virtual void OnUpdate() {}
  virtual void OnLateUpdate() {}
  /// Lower runs first within a phase.
  virtual int order() const { return 0; }
};

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  /// The most recently made world that still lives (game code that has no object at hand); worlds
  /// may end in any order, and none left reads as nullptr.
  static World* Current();

  // ---- objects
  /// A new empty active object under `parent` (nullptr: root), placed at local origin.
  Object* CreateObject(std::string name, Object* parent = nullptr);
  /// Deep copy of `source` under `parent`. With worldPositionStays the copy keeps the source's
  /// world placement, else it takes the source's local values under the new parent. References
  /// inside the copied tree point at the copies.
  Object* Instantiate(const Object& source, Object* parent = nullptr, bool worldPositionStays = false);
  void Destroy(Object* object);
  void Destroy(Component* component);
  /// Keeps a root object (and its subtree) through UnloadScene.
  void DontDestroyOnLoad(Object* object);
  /// Destroys every root object not kept by DontDestroyOnLoad.
  void UnloadScene();
  const std::vector<std::unique_ptr<Object>>& roots() const { return roots_; }

  /// While a batch is open, components added get their creation hooks only when the outermost
  /// batch ends, in the order they were added.
  void BeginBatch() { ++batchDepth_; }
  void EndBatch();

  // ---- lookup
  /// The first component of type T (creation order) that is enabled on an active object.
  template <class T>
  T* FindFirstObjectOfType() const {
    for (Component* c : components_)
      if (c && c->IsAlive() && c->enabled() && c->object()->activeInHierarchy())
        if (auto* t = dynamic_cast<T*>(c)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (Component* c : components_)
      if (c && c->IsAlive() && (includeInactive || (c->enabled() && c->object()->activeInHierarchy())))
        if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
    return out;
  }
  /// First live object with this name, depth-first over the roots; inactive ones included.
  Object* FindObjectByName(const std::string& name) const;
  std::vector<Object*> FindObjectsWithTag(const std::string& tag) const;

  // ---- time
  TimeState& time() { return time_; }
  const TimeState& time() const { return time_; }
  /// Runs one frame of `unscaledDelta` seconds (see the order above).
  void Step(float unscaledDelta);
  /// Sends OnApplicationFocus to every live created component.
  void BroadcastFocus(bool focused);
  /// Sends OnApplicationQuit to every live created component.
  void BroadcastQuit();

  // ---- routines
  RoutineScheduler& routines() { return routines_; }

  // ---- systems
  /// The world's system of type S, made on first use with S(World&).
  template <class S>
  S& System() {
    const size_t slot = SystemSlot<S>();
    if (slot < systemsBySlot_.size() && systemsBySlot_[slot]) return static_cast<S&>(*systemsBySlot_[slot]);
    auto s = std::make_unique<S>(*this);
    S& ref = *s;
    AddSystem(slot, std::move(s));
    return ref;
  }
  template <class S>
  S* FindSystem() const {
    const size_t slot = SystemSlot<S>();
    return slot < systemsBySlot_.size() ? static_cast<S*>(systemsBySlot_[slot]) : nullptr;
  }

  /// Number of components and objects alive (for tests and diagnostics).
  size_t componentCount() const;
  size_t objectCount() const { return objectCount_; }

 private:
  friend class Object;
  friend class Component;
  /// A small number per system type, the same in every world: its index in systemsBySlot_.
  template <class S>
  static size_t SystemSlot() {
    static const size_t slot = NextSystemSlot();
    return slot;
  }
  static size_t NextSystemSlot();
  void AddSystem(size_t slot, std::unique_ptr<WorldSystem> s);
  template <class F>
  void ForEachSystem(F f);
  void RegisterComponent(Component* c);
  void OnComponentAttached(Component* c);
  void ApplyActivation(const std::vector<Object*>& turnedOn, const std::vector<Object*>& turnedOff);
  void ActivateComponent(Component* c);
  void DeactivateComponent(Component* c);
  void QueueStart(Component* c);
  void RunStarts();
  void FlushDestroyed();
  void DestroyTree(Object* o);  // hooks + removal of an already-marked subtree
  void MarkDeadTree(Object* o);
  std::unique_ptr<Object> DetachFromParent(Object* o);
  void AdoptAsRoot(std::unique_ptr<Object> o);

  TimeState time_;
  RoutineScheduler routines_;
  std::vector<std::unique_ptr<Object>> roots_;
  std::vector<Component*> components_;  // creation order; null slots are compacted after a flush
  std::vector<Ref<Component>> startQueue_;
  std::vector<Ref<Component>> pendingCreate_;
  std::vector<Object*> destroyQueue_;
  std::vector<Component*> destroyComponentQueue_;
  // Per frame hook, the components whose type overrides it, in creation order (rebuilt from
  // components_ when a flush removes some).
  std::vector<Component*> fixedStepList_;
  std::vector<Component*> updateList_;
  std::vector<Component*> lateUpdateList_;
  std::vector<std::unique_ptr<WorldSystem>> systems_;  // in the order made
  std::vector<WorldSystem*> systemsBySlot_;
  std::vector<WorldSystem*> systemOrder_;
  std::vector<WorldSystem*> systemWalk_;  // the phase being run's copy of systemOrder_
  int batchDepth_ = 0;
  size_t objectCount_ = 0;
  bool tearingDown_ = false;
};

}  // namespace engine
