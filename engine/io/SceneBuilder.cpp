/*
 * Turns a SceneDesc into live objects in two passes inside one World batch. The first pass walks
 * the tree depth first, makes objects and components, reads their fields and queues the reference
 * fields; the second binds the queue, when a target anywhere in the tree already exists. Both
 * passes meet in a map from child-index path to object. The scene must outlive the run, since the
 * queue points into it.
 */
#include "engine/io/SceneBuilder.h"

#include <map>

#include "engine/core/Registry.h"
#include "engine/core/World.h"

namespace engine {

namespace {

class TreeBuilder {
 public:
  TreeBuilder(const SceneDesc& scene, World& world, std::vector<std::string>& errors)
      : scene_(scene), world_(world), errors_(errors) {}

  std::vector<Object*> Run(Object* parent) {
    // The caller's list may already hold messages, so failure is judged by growth and not by
    // emptiness.
    const size_t before = errors_.size();
    world_.BeginBatch();
    std::vector<Object*> roots;
    for (size_t i = 0; i < scene_.objects.size(); ++i) {
      path_.push_back(i);
      roots.push_back(BuildObject(scene_.objects[i], parent));
      path_.pop_back();
    }
    ResolveReferences();
    if (errors_.size() != before) {
      // Destroyed before the batch ends, so none of these components ever gets a hook.
      for (Object* r : roots) world_.Destroy(r);
      roots.clear();
    }
    world_.EndBatch();
    return roots;
  }

 private:
  Object* BuildObject(const SceneObjectDesc& desc, Object* parent) {
    Object* o = world_.CreateObject(desc.name, parent);
    // The key has the form of SceneRefDesc::target: {0, 2} is the third child of the first root.
    built_[path_] = o;
    o->SetTag(desc.tag);
    o->SetLayer(desc.layer);
    if (!desc.active) o->SetActive(false);
    Transform& t = o->transform();
    t.SetLocalPosition(desc.position);
    t.SetLocalRotation(desc.rotation);
    t.SetLocalScale(desc.scale);
    for (const auto& cd : desc.components) {
      Component* c = o->AddComponentByName(cd.type->name);
      if (!cd.enabled) c->SetEnabled(false);
      ReadContext ctx(cd.origin, &errors_);
      {
        ReadContext::PointerScope at(ctx, cd.pointer);
        Registry::ReadFields(*cd.type, *c, cd.fields, ctx);
      }
      // Reading leaves references in deferred(). Cutting the entry's pointer off gives the
      // recorded field: "/objects/0/components/1/link" less "/objects/0/components/1" is "/link".
      for (auto& d : ctx.deferred()) {
        const std::string field = d.pointer.substr(cd.pointer.size());
        const SceneRefDesc* ref = nullptr;
        for (const auto& r : cd.refs)
          if (r.field == field) ref = &r;
        if (ref) {
          pending_.push_back({std::move(d.resolve), ref});
        } else {
          ReadContext::PointerScope at(ctx, d.pointer);
          ctx.Error("reference '" + d.name + "' was not resolved");
        }
      }
    }
    for (size_t i = 0; i < desc.children.size(); ++i) {
      path_.push_back(i);
      BuildObject(desc.children[i], o);
      path_.pop_back();
    }
    return o;
  }

  void ResolveReferences() {
    for (auto& p : pending_) {
      // A fresh context per reference, because origin may name a prefab chain and not the scene's
      // own file.
      ReadContext ctx(p.ref->origin, &errors_);
      ReadContext::PointerScope at(ctx, p.ref->pointer);
      auto target = built_.find(p.ref->target);
      if (target == built_.end()) ctx.Error("reference '" + p.ref->name + "' names no built object");
      else p.resolve(target->second, ctx);
    }
    pending_.clear();
  }

  struct Pending {
    ReadContext::Resolver resolve;
    const SceneRefDesc* ref;
  };
  const SceneDesc& scene_;
  World& world_;
  std::vector<std::string>& errors_;
  std::vector<size_t> path_;
  std::map<std::vector<size_t>, Object*> built_;
  std::vector<Pending> pending_;
};
}  // namespace

std::vector<Object*> SceneBuilder::Build(const SceneDesc& scene, World& world, Object* parent,
                                         std::vector<std::string>& errors) {
  return TreeBuilder(scene, world, errors).Run(parent);
}

}  // namespace engine
