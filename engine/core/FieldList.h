#pragma once
// How a type lists its serialised fields, once, for every reader and writer of them:
//
//   template <class Self> static void DescribeFields(engine::FieldList<Self>& f) {
//     f.Add("color", &SpriteRenderer::color);
//     f.Add("drag", &Rigidbody2D::drag, [](const float& d) { return d < 0 ? "negative drag" : ""; });
//   }
//
// A derived type calls its base's DescribeFields first. Each field gets a reader into the owner,
// a checker into a value of its own (any thread, no owner needed: scene files are checked with
// it), a writer and a copier, all through FieldTraits<M> (FieldTraits.h).
#include <functional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/ReadContext.h"

namespace engine {

using Json = nlohmann::json;

class Component;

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

/// The mark of a field a component cannot do without:
///
///     f.Add("target", &Follower::target, engine::Required);
///
/// A scene file whose component leaves it out, gives it null, or (for an array) gives it no entry
/// or a null entry is refused when it is read, naming the file and the field.
struct RequiredField {};
inline constexpr RequiredField Required{};

struct FieldDesc {
  std::string name;
  /// Set for a field given with Required: a file must give it a value (not null, not empty).
  bool required = false;
  /// Reads a file's value into the field of `self`.
  std::function<bool(void* self, const Json& value, ReadContext& ctx)> read;
  /// Checks a file's value as `read` would take it, reading into a local value: any thread, no
  /// owner needed. References are recorded by name (see ReadContext::SetChecking).
  std::function<bool(const Json& value, ReadContext& ctx)> validate;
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
  /// A field every file must give (see RequiredField).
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
    d.validate = [check](const Json& v, ReadContext& ctx) {
      M value{};
      if (!FieldTraits<M>::Read(v, value, ctx)) return false;
      std::string why = check(std::as_const(value));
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

}  // namespace engine
