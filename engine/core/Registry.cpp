#include "engine/core/Registry.h"

#include <cstdio>
#include <cstdlib>

#include "engine/io/Log.h"

namespace engine {

Registry& Registry::Instance() {
  // Built on first call, so registrations running during static initialisation in other source
  // files find it ready.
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

namespace {
// Runs `use` on each field entry of a component's object ("type" skipped) at its pointer; an
// entry the type has no field for is an error. False when any entry failed.
template <class Use>
bool EachField(const TypeInfo& info, const Json& obj, ReadContext& ctx, Use&& use) {
  bool ok = true;
  for (auto it = obj.begin(); it != obj.end(); ++it) {
    if (it.key() == "type") continue;
    ReadContext::Scope s(ctx, it.key());
    const FieldDesc* f = info.FindField(it.key());
    if (!f) ctx.Error("unknown field '" + it.key() + "' of " + info.name);
    ok = f && use(*f, it.value()) && ok;
  }
  return ok;
}
}  // namespace

void Registry::ReadFields(const TypeInfo& info, Component& c, const Json& obj, ReadContext& ctx) {
  void* self = info.cast(&c);
  EachField(info, obj, ctx, [&](const FieldDesc& f, const Json& v) { return f.read(self, v, ctx); });
}

bool Registry::ValidateFields(const TypeInfo& info, const Json& obj, ReadContext& ctx) {
  const bool checking = ctx.checking();
  ctx.SetChecking(true);
  const bool ok = EachField(info, obj, ctx, [&](const FieldDesc& f, const Json& v) { return f.validate(v, ctx); });
  ctx.SetChecking(checking);
  return ok;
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
