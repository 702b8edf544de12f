/*
 * Converts JSON values to typed fields and back, with the specialisation chosen by the field's
 * type at compile time. A Read returns false after reporting to the context; arrays and records
 * call the Read of their elements inside a Scope, so an error carries the path to the value.
 * References are the exception to reading in one go: they are emptied first and filled by a
 * callback given to the context. Copy matters most for them too, since it redirects them to the
 * copied objects, and containers copy element by element for that reason.
 */
#pragma once
// How each kind of field value is read from a file, checked, written and copied. A type of value
// a component holds gets a FieldTraits specialisation beside it (SpriteRef, AudioClipPtr); the
// common ones are here. Every Read refuses what its type cannot hold with an error at the
// context's pointer.
#include <cmath>
#include <limits>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/FieldList.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace engine {

namespace detail {
inline const char* JsonTypeName(const Json& v) { return v.type_name(); }
// `out` needs room for maxCount floats. Entries the array does not reach keep their values, so
// callers fill in defaults beforehand.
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
  // Goes by how the number is written: 3 is accepted, 3.0 is a floating-point value and is
  // refused.
  if (!v.is_number_integer()) { ctx.Error(std::string("expected ") + what + ", found " + v.type_name()); return false; }
  // The JSON library stores unsigned and signed integers apart, and each is fetched as its own
  // kind: 18446744073709551615 fetched as a long long would not keep its value. in_range then
  // compares by value, so 300 for a uint8_t is refused with the range 0..255.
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
  // Integers count as numbers here, so 3 is accepted for a float.
  if (!v.is_number()) { ctx.Error(std::string("expected ") + what + ", found " + v.type_name()); return false; }
  double d = v.get<double>();
  // Tested before the cast, which is undefined for a value beyond T's range: 1e39 is a finite
  // double but too large for a float.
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

// bool is integral too but is left out: its own specialisation above takes true and false and
// refuses 1 and 0.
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
    // Stops the build with this message when an enumeration has no EnumValues, instead of letting
    // its values through unchecked.
    static_assert(requires { EnumValues<T>::Known(0LL); }, "list this enumeration's values with STORYBET_ENUM_RANGE");
    long long i = 0;
    if (!detail::ReadInteger(v, i, ctx, "an enumeration value (integer)")) return false;
    // The underlying type is checked as well as the list of values, before the cast: with a
    // uint8_t underneath, 256 would otherwise turn into 0.
    if (!std::in_range<std::underlying_type_t<T>>(i) || !EnumValues<T>::Known(i)) {
      ctx.Error("enumeration value " + std::to_string(i) + " does not exist");
      return false;
    }
    out = static_cast<T>(i);
    return true;
  }
  // Written as a number, the form Read takes back; names of enumerators are not used in files.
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
    // z may be left out and is then 0: [4, 5] reads as (4, 5, 0).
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
  // Writes four numbers even for a colour that was read from a hex string; Read accepts both
  // forms.
  static Json Write(Color c) { return Json::array({c.r, c.g, c.b, c.a}); }
  static void Copy(const Color& s, Color& d, const CopyContext&) { d = s; }
};

template <class T>
struct FieldTraits<std::vector<T>> {
  static bool Read(const Json& v, std::vector<T>& out, ReadContext& ctx) {
    if (!v.is_array()) { ctx.Error(std::string("expected an array, found ") + v.type_name()); return false; }
    // Clearing first makes the elements start from their defaults, so nothing of the old contents
    // shows through where a record in the file leaves a field out.
    out.clear();
    // Sized once, before any element is read: a reference element hands its own address to a
    // deferred callback, and growing the vector later would move it.
    out.resize(v.size());
    bool ok = true;
    for (size_t i = 0; i < v.size(); ++i) {
      ReadContext::Scope s(ctx, std::to_string(i));
      // Read stands before `&& ok` so that it runs even after a failure: bad elements at 1 and 3
      // are both reported in one pass.
      ok = FieldTraits<T>::Read(v[i], out[i], ctx) && ok;
    }
    return ok;
  }
  static Json Write(const std::vector<T>& v) {
    Json a = Json::array();
    for (auto& e : v) a.push_back(FieldTraits<T>::Write(e));
    return a;
  }
  // `s` and `d` must be different vectors, as `d` is cleared first. Elements go through their own
  // Copy, because a plain assignment would leave references pointing at the source objects.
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
    // Empty until the callback runs, so a name that is never resolved does not leave the old
    // target in place.
    out.reset();
    // The callback holds the address of the field, so the field must stay where it is until the
    // context has run it.
    ctx.DeferReference(v.get<std::string>(), [&out](Object* target, ReadContext&) {
      out = Ref<Object>(target);
      return true;
    });
    return true;
  }
  // Writes the name alone, not a path, and null for an empty reference.
  static Json Write(const Ref<Object>& r) { return r ? Json(r->name()) : Json(nullptr); }
  static void Copy(const Ref<Object>& s, Ref<Object>& d, const CopyContext& ctx) {
    // An object that was copied along is replaced by its copy; one outside the copied set is not
    // in the map and stays the shared target.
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
      // The component can be looked for only now that the object is known. A missing one is
      // reported to the context passed to the callback, and the reference stays empty.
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
    // The map is keyed by Component, hence the cast up. The cast back relies on the copy having
    // the same type as its source.
    d = Ref<T>(static_cast<T*>(ctx.Map(static_cast<Component*>(s.get()))));
  }
};

/// A plain record with its own DescribeFields, as a JSON object.
template <class T>
  requires(DescribedRecord<T> && !std::is_base_of_v<Component, T>)
struct FieldTraits<T> {
  // Built on the first call and kept for the whole run. The language runs the initialiser once
  // even when checks on several threads arrive together.
  static const std::vector<FieldDesc>& Fields() {
    static const std::vector<FieldDesc> fields = [] {
      std::vector<FieldDesc> f;
      FieldList<T> list(f);
      T::DescribeFields(list);
      return f;
    }();
    return fields;
  }
  // Goes by the keys in the file, so a field the file leaves out keeps the value `out` already
  // has.
  static bool Read(const Json& v, T& out, ReadContext& ctx) {
    if (!v.is_object()) { ctx.Error(std::string("expected an object, found ") + v.type_name()); return false; }
    bool ok = true;
    for (auto it = v.begin(); it != v.end(); ++it) {
      ReadContext::Scope s(ctx, it.key());
      const FieldDesc* fd = nullptr;
      for (auto& f : Fields())
        if (f.name == it.key()) fd = &f;
      // An unknown key, such as a misspelt one, makes the record fail, but the loop goes on so
      // that the remaining keys are checked as well.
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
  // Uses the copier of each field rather than assigning the record, so that references inside it
  // are mapped too.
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

