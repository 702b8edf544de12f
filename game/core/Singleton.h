#pragma once
// One reachable instance per manager class: found among the scene's active components, or made on
// first use on a new object that survives scene loads. The remembered instance is a weak handle, so
// a destroyed manager (or a finished world) is looked up again.
#include <mutex>
#include <string>
#include <typeinfo>

#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "engine/io/Log.h"

template <class T>
class Singleton : public engine::Component {
 public:
  /// The one T of the current world; nullptr only when no world runs.
  static T* Instance() {
    std::lock_guard lock(m_Lock());
    engine::Ref<T>& remembered = m_Instance();
    if (remembered) return remembered.get();
    engine::World* world = engine::World::Current();
    if (!world) return nullptr;
    if (T* found = world->FindFirstObjectOfType<T>()) {
      remembered = engine::Ref<T>(found);
      return found;
    }
    engine::Object* o = world->CreateObject(TypeName() + " (Singleton)");
    T* made = o->AddComponent<T>();
    world->DontDestroyOnLoad(o);
    remembered = engine::Ref<T>(made);
    return made;
  }

 private:
  static std::string TypeName() {
    if (const engine::TypeInfo* info = engine::Registry::Instance().Find(std::type_index(typeid(T)))) return info->name;
    return typeid(T).name();
  }
  static std::mutex& m_Lock() {
    static std::mutex m;
    return m;
  }
  static engine::Ref<T>& m_Instance() {
    static engine::Ref<T> instance;
    return instance;
  }
};
