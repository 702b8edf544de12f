#pragma once
// Component registry and field binding.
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
//
// A field the component cannot do without is registered as required:
//
//     f.Add("target", &Follower::target, engine::Required);
//
// A scene file whose component leaves it out, gives it null, or (for an array) gives it no entry
// or a null entry is refused when it is read, naming the file and the field.
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace engine {

using Json = nlohmann::json;

/// Collects errors and deferred reference resolutions while a scene file is read.
class ReadContext {
 public:
  ReadContext(std::string file, std::vector<std::string>* errors) : file_(std::move(file)), errors_(errors) {}
  /// Records "<file>: <pointer>: <message>".
  void Error(const std::string& message);
  /// JSON pointer of the value being read.
  const std::string& pointer() const { return pointer_; }
  const std::string& file() const { return file_; }
  struct Scope {
    Scope(ReadContext& c, const std::string& token) : ctx(c), saved(c.pointer_.size()) {
      c.pointer_ += '/';  // two appends: g++ 12 warns falsely on "/" + Escape(token) at -O2
      // Almost every token needs no escaping: append it without building a copy.
      if (token.find_first_of("~/") == std::string::npos) c.pointer_ += token;
      else c.pointer_ += Escape(token);
    }
    ~Scope() { ctx.pointer_.resize(saved); }
    ReadContext& ctx;
    size_t saved;
  };
  /// The pointer moved on by `pointer`, a JSON pointer already escaped (recorded by an earlier read).
  struct PointerScope {
    PointerScope(ReadContext& c, const std::string& pointer) : ctx(c), saved(c.pointer_.size()) {
      c.pointer_ += pointer;
    }
    ~PointerScope() { ctx.pointer_.resize(saved); }
    ReadContext& ctx;
    size_t saved;
  };
  static std::string Escape(const std::string& token);
  /// A reference value found at the current pointer; resolved once every object exists.
  using Resolver = std::function<bool(Object* target, ReadContext& ctx)>;
  void DeferReference(std::string name, Resolver resolve);
  struct Deferred {
    std::string name;
    std::string pointer;
    Resolver resolve;
  };
  std::vector<Deferred>& deferred() { return deferred_; }
  bool ok() const { return errorCount_ == 0; }

 private:
  std::string file_;
  std::string pointer_;
  std::vector<std::string>* errors_;
  std::vector<Deferred> deferred_;
  int errorCount_ = 0;
};

/// Maps source objects and components to their copies during Instantiate.
struct CopyContext {
  std::unordered_map<const Object*, Object*> objects;
  std::unordered_map<const Component*, Component*> components;
  Object* Map(Object* o) const {
    auto it = objects.find(o);
    return it == objects.end() ? o : it->second;
  }
  Component* Map(Component* c) const {
    auto it = components.find(c);
    return it == components.end() ? c : it->second;
  }
};

/// The mark of a field a component cannot do without (see the top of this header).
struct RequiredField {};
inline constexpr RequiredField Required{};

struct FieldDesc {
  std::string name;
  /// Set for a field given with Required: a file must give it a value (not null, not empty).
  bool required = false;
  std::function<bool(void* self, const Json& value, ReadContext& ctx)> read;
  std::function<Json(const void* self)> write;
  std::function<void(void* dst, const void* src, const CopyContext& ctx)> copy;
};

template <class T>
struct FieldTraits;

template <class T>
class FieldList {
 public:
  explicit FieldList(std::vector<FieldDesc>& out) : out_(out) {}

  template <class M, class U>
    requires std::is_base_of_v<U, T> || std::is_same_v<U, T>
  void Add(const char* name, M U::*member) {
    Add(name, member, [](const M&) { return std::string(); });
  }
  /// A field every file must give (see the top of this header).
  template <class M, class U>
    requires std::is_base_of_v<U, T> || std::is_same_v<U, T>
  void Add(const char* name, M U::*member, RequiredField) {
    Add(name, member);
    for (auto& f : out_)
      if (f.name == name) f.required = true;
  }
  /// A field whose values are checked beyond their type: `check(value)` returns why a value read
  /// from a file is refused, or "" to accept it.
  template <class M, class U, class Check>
    requires(std::is_base_of_v<U, T> || std::is_same_v<U, T>) && std::is_invocable_r_v<std::string, Check, const M&>
  void Add(const char* name, M U::*member, Check check) {
    for (auto& f : out_)
      if (f.name == name) {
        f = Make(name, member, check);  // a derived type may redeclare a base field's default
        return;
      }
    out_.push_back(Make(name, member, check));
  }

 private:
  template <class M, class U, class Check>
  static FieldDesc Make(const char* name, M U::*member, Check check) {
    FieldDesc d;
    d.name = name;
    d.read = [member, check](void* self, const Json& v, ReadContext& ctx) {
      M& field = static_cast<T*>(self)->*member;
      if (!FieldTraits<M>::Read(v, field, ctx)) return false;
      std::string why = check(std::as_const(field));
      if (why.empty()) return true;
      ctx.Error(why);
      return false;
    };
    d.write = [member](const void* self) { return FieldTraits<M>::Write(static_cast<const T*>(self)->*member); };
    d.copy = [member](void* dst, const void* src, const CopyContext& ctx) {
      FieldTraits<M>::Copy(static_cast<const T*>(src)->*member, static_cast<T*>(dst)->*member, ctx);
    };
    return d;
  }
  std::vector<FieldDesc>& out_;
};

template <class T>
concept DescribedRecord = requires(FieldList<T>& f) { T::DescribeFields(f); };

struct TypeInfo {
  std::string name;
  std::type_index type = std::type_index(typeid(void));
  std::function<std::unique_ptr<Component>()> create;
  std::function<void*(Component*)> cast;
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
    Add(std::move(info));
  }
  const TypeInfo* Find(std::string_view name) const;
  const TypeInfo* Find(std::type_index type) const;
  std::vector<const TypeInfo*> All() const;

  /// Reads one component's fields from a JSON object (the "type" key is skipped).
  static void ReadFields(const TypeInfo& info, Component& c, const Json& obj, ReadContext& ctx);
  static Json WriteFields(const TypeInfo& info, const Component& c);
  static void CopyFields(const TypeInfo& info, Component& dst, const Component& src, const CopyContext& ctx);

 private:
  void Add(std::unique_ptr<TypeInfo> info);
  std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> byName_;
  std::unordered_map<std::type_index, TypeInfo*> byType_;
};

// ---------------------------------------------------------------- field traits

namespace detail {
inline const char* JsonTypeName(const Json& v) { return v.type_name(); }
bool ReadFloatArray(const Json& v, float* out, size_t minCount, size_t maxCount, ReadContext& ctx, const char* what);
}  // namespace detail

template <>
struct FieldTraits<bool> {
  static bool Read(const Json& v, bool& out, ReadContext& ctx) {
    if (!v.is_boolean()) { ctx.Error(std::string("expected a boolean, found ") + v.type_name()); return false; }
    out = v.get<bool>();
    return true;
  }
  static Json Write(bool v) { return v; }
  static void Copy(const bool& s, bool& d, const CopyContext&) { d = s; }
};

namespace detail {
/// An integer of the file as a value of type T; false, with an error naming T's range, when it
/// is not an integer or does not fit.
template <class T>
bool ReadInteger(const Json& v, T& out, ReadContext& ctx, const char* what = "an integer") {
  if (!v.is_number_integer()) { ctx.Error(std::string("expected ") + what + ", found " + v.type_name()); return false; }
  bool fits = v.is_number_unsigned() ? std::in_range<T>(v.get<unsigned long long>()) : std::in_range<T>(v.get<long long>());
  if (!fits) {
    ctx.Error("integer " + v.dump() + " is out of range " + std::to_string(std::numeric_limits<T>::min()) + ".." +
              std::to_string(std::numeric_limits<T>::max()));
    return false;
  }
  out = v.is_number_unsigned() ? static_cast<T>(v.get<unsigned long long>()) : static_cast<T>(v.get<long long>());
  return true;
}
/// A finite number that a T can hold.
template <class T>
bool ReadFloat(const Json& v, T& out, ReadContext& ctx, const char* what = "a number") {
  if (!v.is_number()) { ctx.Error(std::string("expected ") + what + ", found " + v.type_name()); return false; }
  double d = v.get<double>();
  if (!std::isfinite(d) || std::fabs(d) > double(std::numeric_limits<T>::max())) {
    ctx.Error("number " + v.dump() + " is out of the range of a " + (sizeof(T) == sizeof(float) ? "float" : "double"));
    return false;
  }
  out = static_cast<T>(d);
  return true;
}
}  // namespace detail

/// The values an enumeration field accepts; specialise with STORYBET_ENUM_RANGE or by hand
/// (`static constexpr bool Known(long long value)`).
template <class T>
struct EnumValues;

template <class T>
  requires(std::is_integral_v<T> && !std::is_same_v<T, bool>)
struct FieldTraits<T> {
  static bool Read(const Json& v, T& out, ReadContext& ctx) { return detail::ReadInteger(v, out, ctx); }
  static Json Write(T v) { return v; }
  static void Copy(const T& s, T& d, const CopyContext&) { d = s; }
};

template <class T>
  requires std::is_floating_point_v<T>
struct FieldTraits<T> {
  static bool Read(const Json& v, T& out, ReadContext& ctx) { return detail::ReadFloat(v, out, ctx); }
  static Json Write(T v) { return v; }
  static void Copy(const T& s, T& d, const CopyContext&) { d = s; }
};

template <class T>
  requires std::is_enum_v<T>
struct FieldTraits<T> {
  static bool Read(const Json& v, T& out, ReadContext& ctx) {
    static_assert(requires { EnumValues<T>::Known(0LL); }, "list this enumeration's values with STORYBET_ENUM_RANGE");
    long long i = 0;
    if (!detail::ReadInteger(v, i, ctx, "an enumeration value (integer)")) return false;
    if (!std::in_range<std::underlying_type_t<T>>(i) || !EnumValues<T>::Known(i)) {
      ctx.Error("enumeration value " + std::to_string(i) + " does not exist");
      return false;
    }
    out = static_cast<T>(i);
    return true;
  }
  static Json Write(T v) { return static_cast<long long>(v); }
  static void Copy(const T& s, T& d, const CopyContext&) { d = s; }
};

template <>
struct FieldTraits<std::string> {
  static bool Read(const Json& v, std::string& out, ReadContext& ctx) {
    if (!v.is_string()) { ctx.Error(std::string("expected a string, found ") + v.type_name()); return false; }
    out = v.get<std::string>();
    return true;
  }
  static Json Write(const std::string& v) { return v; }
  static void Copy(const std::string& s, std::string& d, const CopyContext&) { d = s; }
};

template <>
struct FieldTraits<Vec2> {
  static bool Read(const Json& v, Vec2& out, ReadContext& ctx) {
    float f[2] = {0, 0};
    if (!detail::ReadFloatArray(v, f, 2, 2, ctx, "[x, y]")) return false;
    out = {f[0], f[1]};
    return true;
  }
  static Json Write(Vec2 v) { return Json::array({v.x, v.y}); }
  static void Copy(const Vec2& s, Vec2& d, const CopyContext&) { d = s; }
};

template <>
struct FieldTraits<Vec3> {
  static bool Read(const Json& v, Vec3& out, ReadContext& ctx) {
    float f[3] = {0, 0, 0};
    if (!detail::ReadFloatArray(v, f, 2, 3, ctx, "[x, y] or [x, y, z]")) return false;
    out = {f[0], f[1], f[2]};
    return true;
  }
  static Json Write(Vec3 v) { return Json::array({v.x, v.y, v.z}); }
  static void Copy(const Vec3& s, Vec3& d, const CopyContext&) { d = s; }
};

template <>
struct FieldTraits<Color> {
  static bool Read(const Json& v, Color& out, ReadContext& ctx);
  static Json Write(Color c) { return Json::array({c.r, c.g, c.b, c.a}); }
  static void Copy(const Color& s, Color& d, const CopyContext&) { d = s; }
};

template <class T>
struct FieldTraits<std::vector<T>> {
  static bool Read(const Json& v, std::vector<T>& out, ReadContext& ctx) {
    if (!v.is_array()) { ctx.Error(std::string("expected an array, found ") + v.type_name()); return false; }
    out.clear();
    out.resize(v.size());
    bool ok = true;
    for (size_t i = 0; i < v.size(); ++i) {
      ReadContext::Scope s(ctx, std::to_string(i));
      ok = FieldTraits<T>::Read(v[i], out[i], ctx) && ok;
    }
    return ok;
  }
  static Json Write(const std::vector<T>& v) {
    Json a = Json::array();
    for (auto& e : v) a.push_back(FieldTraits<T>::Write(e));
    return a;
  }
  static void Copy(const std::vector<T>& s, std::vector<T>& d, const CopyContext& ctx) {
    d.clear();
    d.resize(s.size());
    for (size_t i = 0; i < s.size(); ++i) FieldTraits<T>::Copy(s[i], d[i], ctx);
  }
};

/// A reference to an object of the same file, by name or by a "/"-path from a root; null = none.
template <>
struct FieldTraits<Ref<Object>> {
  static bool Read(const Json& v, Ref<Object>& out, ReadContext& ctx) {
    if (v.is_null()) { out.reset(); return true; }
    if (!v.is_string()) { ctx.Error(std::string("expected an object name, found ") + v.type_name()); return false; }
    out.reset();
    ctx.DeferReference(v.get<std::string>(), [&out](Object* target, ReadContext&) {
      out = Ref<Object>(target);
      return true;
    });
    return true;
  }
  static Json Write(const Ref<Object>& r) { return r ? Json(r->name()) : Json(nullptr); }
  static void Copy(const Ref<Object>& s, Ref<Object>& d, const CopyContext& ctx) {
    d = s ? Ref<Object>(ctx.Map(s.get())) : Ref<Object>();
  }
};

/// A reference to a component: names the object; the first component of type T on it is taken.
template <class T>
  requires std::is_base_of_v<Component, T>
struct FieldTraits<Ref<T>> {
  static bool Read(const Json& v, Ref<T>& out, ReadContext& ctx) {
    if (v.is_null()) { out.reset(); return true; }
    if (!v.is_string()) { ctx.Error(std::string("expected an object name, found ") + v.type_name()); return false; }
    out.reset();
    ctx.DeferReference(v.get<std::string>(), [&out](Object* target, ReadContext& c) {
      T* comp = target->GetComponent<T>();
      if (!comp) {
        c.Error("object '" + target->name() + "' has no component of the referenced type");
        return false;
      }
      out = Ref<T>(comp);
      return true;
    });
    return true;
  }
  static Json Write(const Ref<T>& r) { return r ? Json(r->object()->name()) : Json(nullptr); }
  static void Copy(const Ref<T>& s, Ref<T>& d, const CopyContext& ctx) {
    if (!s) { d.reset(); return; }
    d = Ref<T>(static_cast<T*>(ctx.Map(static_cast<Component*>(s.get()))));
  }
};

/// A plain record with its own DescribeFields, as a JSON object.
template <class T>
  requires(DescribedRecord<T> && !std::is_base_of_v<Component, T>)
struct FieldTraits<T> {
  static const std::vector<FieldDesc>& Fields() {
    static const std::vector<FieldDesc> fields = [] {
      std::vector<FieldDesc> f;
      FieldList<T> list(f);
      T::DescribeFields(list);
      return f;
    }();
    return fields;
  }
  static bool Read(const Json& v, T& out, ReadContext& ctx) {
    if (!v.is_object()) { ctx.Error(std::string("expected an object, found ") + v.type_name()); return false; }
    bool ok = true;
    for (auto it = v.begin(); it != v.end(); ++it) {
      ReadContext::Scope s(ctx, it.key());
      const FieldDesc* fd = nullptr;
      for (auto& f : Fields())
        if (f.name == it.key()) fd = &f;
      if (!fd) { ctx.Error("unknown field '" + it.key() + "'"); ok = false; continue; }
      ok = fd->read(&out, it.value(), ctx) && ok;
    }
    return ok;
  }
  static Json Write(const T& v) {
    Json o = Json::object();
    for (auto& f : Fields()) o[f.name] = f.write(&v);
    return o;
  }
  static void Copy(const T& s, T& d, const CopyContext& ctx) {
    for (auto& f : Fields()) f.copy(&d, &s, ctx);
  }
};

}  // namespace engine

/// The values of an enumeration field are First..Last. Use inside namespace engine.
#define STORYBET_ENUM_RANGE(Type, First, Last)                                                    \
  template <>                                                                                    \
  struct EnumValues<Type> {                                                                      \
    static constexpr bool Known(long long v) {                                                   \
      return v >= static_cast<long long>(Type::First) && v <= static_cast<long long>(Type::Last); \
    }                                                                                            \
  };

#define STORYBET_CONCAT_INNER(a, b) a##b
#define STORYBET_CONCAT(a, b) STORYBET_CONCAT_INNER(a, b)
/// Registers a component type under a scene-file name. Use once, in the type's .cpp file.
#define STORYBET_REGISTER_COMPONENT(Type, Name)                                              \
  namespace {                                                                                \
  [[maybe_unused]] const bool STORYBET_CONCAT(storybetRegistered_, __LINE__) =               \
      (::engine::Registry::Instance().Register<Type>(Name), true);                           \
  }
