#include "engine/core/Registry.h"

#include <cstdio>
#include <cstdlib>

#include "engine/io/Log.h"

namespace engine {

void ReadContext::Error(const std::string& message) {
  ++errorCount_;
  if (errors_) errors_->push_back(file_ + ": " + (pointer_.empty() ? "/" : pointer_) + ": " + message);
}

std::string ReadContext::Escape(const std::string& token) {
  std::string out;
  for (char c : token) {
    if (c == '~') out += "~0";
    else if (c == '/') out += "~1";
    else out += c;
  }
  return out;
}

void ReadContext::DeferReference(std::string name, Resolver resolve) {
  deferred_.push_back({std::move(name), pointer_, std::move(resolve)});
}

bool detail::ReadFloatArray(const Json& v, float* out, size_t minCount, size_t maxCount, ReadContext& ctx,
                            const char* what) {
  if (!v.is_array() || v.size() < minCount || v.size() > maxCount) {
    ctx.Error(std::string("expected ") + what + ", found " + (v.is_array() ? "an array of " + std::to_string(v.size()) : std::string(v.type_name())));
    return false;
  }
  for (size_t i = 0; i < v.size(); ++i) {
    ReadContext::Scope s(ctx, std::to_string(i));
    if (!ReadFloat(v[i], out[i], ctx)) return false;
  }
  return true;
}

bool FieldTraits<Color>::Read(const Json& v, Color& out, ReadContext& ctx) {
  if (v.is_string()) {
    if (Color::FromHex(v.get<std::string>().c_str(), out)) return true;
    ctx.Error("expected a colour \"#rrggbb\" or \"#rrggbbaa\", found \"" + v.get<std::string>() + "\"");
    return false;
  }
  float f[4] = {1, 1, 1, 1};
  if (!detail::ReadFloatArray(v, f, 3, 4, ctx, "a colour [r, g, b] or [r, g, b, a] or \"#rrggbb\"")) return false;
  out = {f[0], f[1], f[2], f[3]};
  return true;
}

Registry& Registry::Instance() {
  static Registry r;
  return r;
}

void Registry::Add(std::unique_ptr<TypeInfo> info) {
  // A second registration would free the first type while an index still points at it: a hard
  // error in every build, from the static initialiser that made it.
  if (byName_.count(info->name) || byType_.count(info->type)) {
    std::fprintf(stderr, "storybet: component type \"%s\" registered twice\n", info->name.c_str());
    std::abort();
  }
  TypeInfo* raw = info.get();
  byType_[raw->type] = raw;
  byName_[raw->name] = std::move(info);
}

const TypeInfo* Registry::Find(std::string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second.get();
}

const TypeInfo* Registry::Find(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> Registry::All() const {
  std::vector<const TypeInfo*> out;
  for (auto& [name, info] : byName_) out.push_back(info.get());
  return out;
}

void Registry::ReadFields(const TypeInfo& info, Component& c, const Json& obj, ReadContext& ctx) {
  void* self = info.cast(&c);
  for (auto it = obj.begin(); it != obj.end(); ++it) {
    if (it.key() == "type") continue;
    ReadContext::Scope s(ctx, it.key());
    const FieldDesc* f = info.FindField(it.key());
    if (!f) {
      ctx.Error("unknown field '" + it.key() + "' of " + info.name);
      continue;
    }
    f->read(self, it.value(), ctx);
  }
}

Json Registry::WriteFields(const TypeInfo& info, const Component& c) {
  Json o = Json::object();
  o["type"] = info.name;
  const void* self = info.cast(const_cast<Component*>(&c));
  for (auto& f : info.fields()) o[f.name] = f.write(self);
  return o;
}

void Registry::CopyFields(const TypeInfo& info, Component& dst, const Component& src, const CopyContext& ctx) {
  void* d = info.cast(&dst);
  const void* s = info.cast(const_cast<Component*>(&src));
  for (auto& f : info.fields()) f.copy(d, s, ctx);
}

}  // namespace engine
