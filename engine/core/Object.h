#pragma once
// A scene object: name, tag, layer, active flag, transform, components and children.
// The World owns root objects; every object owns its components and its children.
// Main thread only (see the thread table in Workers.h).
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace engine {

class World;

class Object : public Trackable {
 public:
  Object(World& world, std::string name);
  ~Object() override;

  World* world() const { return world_; }
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  /// Unique in the run, never reused, negative.
  int GetInstanceID() const { return instanceId_; }

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(const std::string& tag) const { return tag_ == tag; }
  /// Layer index 0..31 (names in LayerTable).
  int layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }

  // ---- activation
  bool activeSelf() const { return activeSelf_; }
  /// Active itself and every ancestor active.
  bool activeInHierarchy() const { return activeInHierarchy_; }
  /// Runs the creation, activation or deactivation hooks of the affected subtree at once.
  void SetActive(bool active);
  /// Increases each time the object stops being active in the hierarchy (ends its routines).
  unsigned activationEpoch() const { return activationEpoch_; }

  // ---- hierarchy
  Object* parent() const { return parent_; }
  /// Re-parents under `parent` (nullptr: the scene root). With worldPositionStays the world
  /// position, rotation and (as far as representable) scale are kept; else the local values are.
  void SetParent(Object* parent, bool worldPositionStays = true);
  /// A copy of the child list as it is now, so re-parenting or destroying while walking it is safe.
  std::vector<Object*> children() const;
  int childCount() const { return static_cast<int>(children_.size()); }
  Object* GetChild(int index) const;
  /// Finds a descendant by a "/"-separated path of names (direct children first).
  Object* Find(const std::string& path) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  bool IsChildOf(const Object* ancestor) const;

  // ---- components
  template <class T>
  T* AddComponent() {
    auto c = std::make_unique<T>();
    T* raw = c.get();
    AttachComponent(std::move(c), std::type_index(typeid(T)), FrameHooksOf<T>());
    return raw;
  }
  /// Adds a component by registered type name; nullptr for an unknown name.
  Component* AddComponentByName(const std::string& typeName);
  /// The first live component that is a T. Answers are remembered per type until a component is
  /// added to the object or one of its components is destroyed, so asking every frame costs no
  /// type test.
  template <class T>
  T* GetComponent() const {
    const Found& f = FindFound<T>();
    return static_cast<T*>(f.component);
  }
  /// How many live components are a T (remembered like GetComponent's answer).
  template <class T>
  size_t CountComponents() const {
    return FindFound<T>().count;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (c->IsAlive())
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  /// Depth-first, this object first; inactive objects only when asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (auto& ch : children_)
      if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const Object* o = this; o; o = o->parent_)
      if (auto* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend class World;
  friend class Transform;
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (auto* t : GetComponents<T>()) out.push_back(t);
    for (auto& ch : children_) ch->CollectInChildren<T>(out, includeInactive);
  }
  // GetComponent's answers by type: the first T* itself (null for none) and how many there are,
  // keyed by typeid(T)'s address; the same type seen through two addresses only takes two entries.
  struct Found {
    const std::type_info* type;
    void* component;
    size_t count;
  };
  template <class T>
  const Found& FindFound() const {
    const std::type_info* type = &typeid(T);
    for (const Found& f : found_)
      if (f.type == type) return f;
    Found f{type, nullptr, 0};
    for (auto& c : components_)
      if (c->IsAlive())
        if (auto* t = dynamic_cast<T*>(c.get())) {
          if (!f.component) f.component = t;
          ++f.count;
        }
    found_.push_back(f);
    return found_.back();
  }
  void AttachComponent(std::unique_ptr<Component> c, std::type_index type, uint8_t frameHooks);
  /// Forgets the remembered GetComponent answers (a component came or went).
  void ForgetFound() { found_.clear(); }
  void RefreshActiveInHierarchy(bool parentActive, std::vector<Object*>& turnedOn, std::vector<Object*>& turnedOff);

  World* world_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  int instanceId_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;  // set when placed in the world
  unsigned activationEpoch_ = 0;
  bool persistent_ = false;         // survives World::UnloadScene
  bool buildSuspended_ = false;     // being built by a loader: hooks wait for the batch
  Transform transform_;
  Object* parent_ = nullptr;
  std::vector<std::unique_ptr<Object>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  mutable std::vector<Found> found_;
};

}  // namespace engine
