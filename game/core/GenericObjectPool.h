#pragma once
// A pool of scene objects of one kind: it lends the first free member, clones member 0 when all are
// in use, and takes members back at once or after a delay in unscaled time. A member is free when
// its own object is inactive. Members live under the pool's object while free.
//
// T is a component type, or engine::Object itself for a pool of plain objects.
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "engine/io/Log.h"
#include "engine/tween/Tweens.h"

template <class T>
class GenericObjectPool : public engine::Component {
 public:
  std::vector<engine::Ref<T>> pooling;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    f.Add("pooling", &GenericObjectPool::pooling);
  }

  /// Every member placed in the scene starts free and under the pool.
  void OnCreate() override { ReturnAllObjectToPooling(); }

  void OnDestroy() override { engine::Tweens::Kill(DelayId()); }

  /// Lends a member and activates it; nullptr (with a log line) when the pool has no member at all.
  T* GetObjectInPooling() {
    T* chosen = nullptr;
    for (auto& m : pooling)
      if (m && !ObjectOf(m.get())->activeSelf()) { chosen = m.get(); break; }
    if (!chosen) {
      T* tmpl = pooling.empty() ? nullptr : pooling.front().get();
      if (!tmpl) {
        engine::Log::Info("GenericObjectPool: '" + object()->name() + "' has no member to lend or to clone");
        return nullptr;
      }
      chosen = CreateObjectInPooling(tmpl);
      if (!chosen) return nullptr;
    }
    ObjectOf(chosen)->SetActive(true);
    return chosen;
  }

  /// Adds one free clone of `objectPrefab` and returns it.
  T* CreateObjectInPooling(T* objectPrefab) {
    if (!objectPrefab) return nullptr;
    engine::Object* source = ObjectOf(objectPrefab);
    engine::Object* copy = world()->Instantiate(*source, nullptr);
    if (!copy) return nullptr;
    copy->transform().SetLocalScale(source->transform().lossyScale());
    copy->transform().SetPosition(source->transform().position());
    copy->SetParent(object(), true);
    copy->SetActive(false);
    T* member = MemberOf(copy);
    pooling.emplace_back(member);
    return member;
  }

  std::vector<T*> CreateObjectInPooling(T* objectPrefab, int countInit) {
    std::vector<T*> made;
    for (int i = 0; i < countInit; ++i)
      if (T* m = CreateObjectInPooling(objectPrefab)) made.push_back(m);
    return made;
  }

  void ReturnObjectToPooling(T* objectUsed) {
    if (!objectUsed || !IsAlive()) return;
    engine::Object* o = ObjectOf(objectUsed);
    if (!o->IsAlive()) return;
    o->SetParent(object(), true);
    o->SetActive(false);
  }

  /// Takes the member back after `delay` seconds of unscaled time (also while the game is paused).
  void ReturnObjectToPooling(T* objectUsed, float delay) {
    engine::Ref<T> member(objectUsed);
    engine::Tweens::Sequence(*this)
        .AppendInterval(delay)
        .AppendCallback([this, member] {
          if (member) ReturnObjectToPooling(member.get());
        })
        .SetUpdate(true)
        .SetId(DelayId());
  }

  void ReturnAllObjectToPooling() {
    for (auto& m : pooling)
      if (m) ReturnObjectToPooling(m.get());
  }

  /// The id shared by every delayed return of this pool: "<instance id>DelayReturnPooling".
  std::string DelayId() const { return std::to_string(object()->GetInstanceID()) + "DelayReturnPooling"; }

 private:
  static engine::Object* ObjectOf(T* m) {
    if constexpr (std::is_same_v<T, engine::Object>) return m;
    else return m->object();
  }
  static T* MemberOf(engine::Object* o) {
    if constexpr (std::is_same_v<T, engine::Object>) return o;
    else return o->GetComponent<T>();
  }
};
