#pragma once
// Component registry: the component types a scene file can name, each with its serialised fields
// (FieldList.h) read through FieldTraits (FieldTraits.h).
//
// Each component type lists its serialised fields once:
//
//   class SpriteRenderer : public engine::Component {
//    public:
//     template <class Self> static void DescribeFields(engine::FieldList<Self>& f) {
//       f.Add("color", &SpriteRenderer::color);
//     }
//   };
//   STORYBET_REGISTER_COMPONENT(engine::SpriteRenderer, "SpriteRenderer")   // in the .cpp
//
// A derived type calls its base's DescribeFields first. The scene loader, Instantiate and the scene
// checker all work from this list. Plain records (a struct with DescribeFields) nest as JSON objects.
// A type whose fields are only valid together also has
//
//   static void CheckEntry(const engine::Json& fields, engine::ReadContext& ctx);
//
// which a scene file's parse runs on each whole entry of the type (a prefab instance's after its
// overrides are merged), its fields already checked one by one.
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/FieldList.h"
#include "engine/core/FieldTraits.h"
#include "engine/core/Object.h"

namespace engine {

struct TypeInfo {
  std::string name;
  std::type_index type = std::type_index(typeid(void));
  std::function<std::unique_ptr<Component>()> create;
  std::function<void*(Component*)> cast;
  /// The type's CheckEntry, if it has one (see the top of this file).
  void (*checkEntry)(const Json& fields, ReadContext& ctx) = nullptr;
  /// The per-frame hooks the type overrides (FrameHooks).
  uint8_t frameHooks = kAllFrameHooks;
  /// The serialised fields, listed on first use (from any thread): start-up registers every type
  /// but reads only the few its first screen holds.
  const std::vector<FieldDesc>& fields() const {
    std::call_once(described_, [this] {
      if (describe_) describe_(fields_);
    });
    return fields_;
  }
  const FieldDesc* FindField(std::string_view field) const {
    for (auto& f : fields())
      if (f.name == field) return &f;
    return nullptr;
  }

 private:
  friend class Registry;
  void (*describe_)(std::vector<FieldDesc>&) = nullptr;
  mutable std::vector<FieldDesc> fields_;
  mutable std::once_flag described_;
};

class Registry {
 public:
  static Registry& Instance();

  template <class T>
  void Register(const char* name) {
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->type = std::type_index(typeid(T));
    info->create = [] { return std::unique_ptr<Component>(new T()); };
    info->cast = [](Component* c) -> void* { return static_cast<T*>(c); };
    info->frameHooks = FrameHooksOf<T>();
    if constexpr (DescribedRecord<T>) {
      info->describe_ = [](std::vector<FieldDesc>& out) {
        FieldList<T> list(out);
        T::DescribeFields(list);
      };
    }
    if constexpr (requires(const Json& j, ReadContext& c) { T::CheckEntry(j, c); }) info->checkEntry = &T::CheckEntry;
    Add(std::move(info));
  }
  const TypeInfo* Find(std::string_view name) const;
  const TypeInfo* Find(std::type_index type) const;
  std::vector<const TypeInfo*> All() const;

  /// Reads one component's fields from a JSON object (the "type" key is skipped).
  static void ReadFields(const TypeInfo& info, Component& c, const Json& obj, ReadContext& ctx);
  /// Checks them as ReadFields would take them, without a component (any thread): unknown fields
  /// and values a field refuses are errors, references are recorded in `ctx` by name. False on
  /// any error. The whole-entry check (CheckEntry) is the caller's, once the entry is complete.
  static bool ValidateFields(const TypeInfo& info, const Json& obj, ReadContext& ctx);
  static Json WriteFields(const TypeInfo& info, const Component& c);
  static void CopyFields(const TypeInfo& info, Component& dst, const Component& src, const CopyContext& ctx);

 private:
  void Add(std::unique_ptr<TypeInfo> info);
  std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> byName_;
  std::unordered_map<std::type_index, TypeInfo*> byType_;
};

}  // namespace engine

#define STORYBET_CONCAT_INNER(a, b) a##b
#define STORYBET_CONCAT(a, b) STORYBET_CONCAT_INNER(a, b)
/// Registers a component type under a scene-file name. Use once, in the type's .cpp file.
#define STORYBET_REGISTER_COMPONENT(Type, Name)                                              \
  namespace {                                                                                \
  [[maybe_unused]] const bool STORYBET_CONCAT(storybetRegistered_, __LINE__) =               \
      (::engine::Registry::Instance().Register<Type>(Name), true);                           \
  }
