/*
 * Builds, searches and rearranges the object tree. A placed object is owned by one list, its
 * parent's children or the world's roots, and re-parenting hands that unique_ptr from one list to
 * another. Activation takes two steps: a walk of the subtree updates the flags and collects the
 * objects that changed, then the world acts on both lists.
 */
#include "engine/core/Object.h"

#include <algorithm>

#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "engine/io/Log.h"

namespace engine {

Object::Object(World& world, std::string name)
    : world_(&world), name_(std::move(name)), instanceId_(NextInstanceId()), transform_(this) {}

Object::~Object() = default;

void Object::AttachComponent(std::unique_ptr<Component> c, std::type_index type, uint8_t frameHooks) {
  Component* raw = c.get();
  raw->owner_ = this;
  // Null when the type was never registered.
  raw->type_ = Registry::Instance().Find(type);
  raw->frameHooks_ = frameHooks;
  // A remembered null or count may no longer hold once this component is in the list.
  ForgetFound();
  if (!IsAlive()) raw->MarkDead();  // added to a dying object: it never runs a hook
  components_.push_back(std::move(c));
  world_->OnComponentAttached(raw);
}

Component* Object::AddComponentByName(const std::string& typeName) {
  const TypeInfo* info = Registry::Instance().Find(typeName);
  if (!info) return nullptr;
  auto c = info->create();
  Component* raw = c.get();
  AttachComponent(std::move(c), info->type, info->frameHooks);
  return raw;
}

std::vector<Object*> Object::children() const {
  std::vector<Object*> out;
  out.reserve(children_.size());
  for (auto& c : children_) out.push_back(c.get());
  return out;
}

Object* Object::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[size_t(index)].get();
}

Object* Object::Find(const std::string& path) const {
  const Object* at = this;
  size_t start = 0;
  while (at && start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    const Object* next = nullptr;
    // Takes the first live match at each level and never backtracks: "arm/hand" looks for "hand"
    // only under the first live "arm". An empty part, as in "arm/", looks for a child with an
    // empty name.
    for (auto& c : at->children_)
      if (c->IsAlive() && c->name_ == part) { next = c.get(); break; }
    at = next;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return const_cast<Object*>(at == this ? nullptr : at);
}

int Object::GetSiblingIndex() const {
  const auto& list = parent_ ? parent_->children_ : world_->roots_;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == this) return int(i);
  return -1;
}

void Object::SetSiblingIndex(int index) {
  auto& list = parent_ ? parent_->children_ : world_->roots_;
  int from = GetSiblingIndex();
  if (from < 0) return;
  int to = std::clamp(index, 0, int(list.size()) - 1);
  if (from == to) return;
  // Taking the pointer out first leaves erase an empty slot, so the object survives. `to` is the
  // final index: moving A to 2 in A B C D gives B C D, then B C A D.
  auto holder = std::move(list[size_t(from)]);
  list.erase(list.begin() + from);
  list.insert(list.begin() + to, std::move(holder));
}

bool Object::IsChildOf(const Object* ancestor) const {
  for (const Object* p = parent_; p; p = p->parent_)
    if (p == ancestor) return true;
  return false;
}

// Parents are listed before their children; an object whose flag stays the same enters neither
// list.
void Object::RefreshActiveInHierarchy(bool parentActive, std::vector<Object*>& turnedOn,
                                      std::vector<Object*>& turnedOff) {
  bool now = activeSelf_ && parentActive;
  if (now != activeInHierarchy_) {
    activeInHierarchy_ = now;
    (now ? turnedOn : turnedOff).push_back(this);
  }
  for (auto& c : children_) c->RefreshActiveInHierarchy(now, turnedOn, turnedOff);
}

void Object::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  if (!IsAlive()) return;
  std::vector<Object*> on, off;
  RefreshActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true, on, off);
  world_->ApplyActivation(on, off);
}

void Object::SetParent(Object* parent, bool worldPositionStays) {
  if (!IsAlive() || (parent && !parent->IsAlive())) return;
  // IsChildOf does not count the object itself, hence the separate test. A cycle would leave the
  // subtree owning itself, cut off from the roots.
  if (parent == this || (parent && parent->IsChildOf(this))) {
    Log::Error("SetParent refused: '" + name_ + "' cannot become a child of itself or of its descendant");
    return;
  }
  if (parent && parent->world_ != world_) return;
  if (parent == parent_) return;

  // Read before the move, while the old parent is still in place.
  Vec3 worldPos = transform_.position();
  float worldRot = transform_.rotation();
  Vec3 worldScale = transform_.lossyScale();

  std::unique_ptr<Object> self = world_->DetachFromParent(this);
  parent_ = parent;
  if (parent) parent->children_.push_back(std::move(self));
  else world_->roots_.push_back(std::move(self));

  if (worldPositionStays) {
    transform_.SetPosition(worldPos);
    transform_.SetRotation(worldRot);
    if (parent) {
      Vec3 ps = parent->transform_.lossyScale();
      // World scale 6 under a parent scale of 3 gives local 2; with a parent scale of almost zero
      // the value is kept undivided.
      auto div = [](float a, float b) { return std::fabs(b) < 1e-12f ? a : a / b; };
      transform_.SetLocalScale({div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)});
    } else {
      transform_.SetLocalScale(worldScale);
    }
  }
  std::vector<Object*> on, off;
  RefreshActiveInHierarchy(parent ? parent->activeInHierarchy_ : true, on, off);
  world_->ApplyActivation(on, off);
}

}  // namespace engine
