/*
 * Runs a tree of objects and their components: it creates, clones and finds them, drives their
 * hooks frame by frame, and frees them late. An attached component enters components_ and one list
 * per frame hook it has; activation then takes it through creation, enabling and a queued start.
 * Destroy only marks and queues. FlushDestroyed, the last act of Step, runs the closing hooks and
 * frees the memory, so raw pointers held by the loops of a frame stay valid until then. In the
 * fixed, update and late phases the systems follow the components.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/core/Registry.h"
#include "engine/io/Log.h"

namespace engine {

namespace {
// Every live world in the order made; each leaves the list when it ends, in whatever order.
std::vector<World*>& LiveWorlds() {
  static std::vector<World*> worlds;
  return worlds;
}
}  // namespace

World::World() : routines_(*this) { LiveWorlds().push_back(this); }

World::~World() {
  tearingDown_ = true;
  // Destroy leaves roots_ as it is, so this loop may walk it; the flush below takes the objects
  // out.
  for (auto& r : roots_) Destroy(r.get());
  FlushDestroyed();  // releases the routines' frames before their owners are freed
  routines_.StopAllOf(nullptr);
  // Systems go last: destruction hooks above may still talk to them.
  systemOrder_.clear();
  // These tables hold raw pointers, so they are emptied before the systems are freed, newest
  // first.
  systemsBySlot_.clear();
  while (!systems_.empty()) systems_.pop_back();
  std::erase(LiveWorlds(), this);
}

// The newest world still alive: with A then B made it is B, and A again once B has ended.
World* World::Current() {
  auto& worlds = LiveWorlds();
  return worlds.empty() ? nullptr : worlds.back();
}

// A dead parent counts as none, so the object becomes a root rather than joining a tree about to
// be freed. The world keeps ownership; the caller gets a plain pointer.
Object* World::CreateObject(std::string name, Object* parent) {
  if (parent && !parent->IsAlive()) parent = nullptr;
  auto o = std::make_unique<Object>(*this, std::move(name));
  Object* raw = o.get();
  ++objectCount_;
  raw->parent_ = parent;
  raw->activeInHierarchy_ = parent ? parent->activeInHierarchy_ : true;
  if (parent) parent->children_.push_back(std::move(o));
  else roots_.push_back(std::move(o));
  return raw;
}

// Hands ownership to the caller: dropping the result frees the object with everything below it.
// Siblings keep their order.
std::unique_ptr<Object> World::DetachFromParent(Object* o) {
  auto& list = o->parent_ ? o->parent_->children_ : roots_;
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->get() == o) {
      std::unique_ptr<Object> holder = std::move(*it);
      list.erase(it);
      o->parent_ = nullptr;
      return holder;
    }
  }
  return nullptr;
}

// ------------------------------------------------------------------ components and activation

void World::OnComponentAttached(Component* c) {
  // The slot is the component's index in components_, so destruction can null its entry without a
  // search and without shifting entries under a running loop.
  c->slot_ = components_.size();
  components_.push_back(c);
  if (c->frameHooks_ & kFixedStepHook) fixedStepList_.push_back(c);
  if (c->frameHooks_ & kUpdateHook) updateList_.push_back(c);
  if (c->frameHooks_ & kLateUpdateHook) lateUpdateList_.push_back(c);
  ActivateComponent(c);
}

// Does whatever part of creation, enabling and start queueing is still due, so it may be called
// repeatedly. A disabled component still gets OnCreate; under an inactive owner nothing runs until
// the owner is turned on.
void World::ActivateComponent(Component* c) {
  if (!c->IsAlive() || !c->owner_->activeInHierarchy_) return;
  if (!c->created_) {
    if (batchDepth_ > 0) {
      pendingCreate_.emplace_back(c);
      return;
    }
    // Set before the hook, so that an activation caused by OnCreate itself does not run it again.
    c->created_ = true;
    c->OnCreate();
    // The hook may have destroyed the component or turned its owner off.
    if (!c->IsAlive() || !c->owner_->activeInHierarchy_) return;
  }
  if (c->enabled_ && !c->enabledCalled_) {
    c->enabledCalled_ = true;
    c->OnEnable();
    QueueStart(c);
  }
}

// OnDisable runs only to answer an earlier OnEnable, so the two stay paired however often this is
// called.
void World::DeactivateComponent(Component* c) {
  if (!c->enabledCalled_) return;
  c->enabledCalled_ = false;
  c->OnDisable();
}

// Everything turned off hears of it before anything is turned on. The component loops go by index
// because a hook may add components and move the list's storage.
void World::ApplyActivation(const std::vector<Object*>& turnedOn, const std::vector<Object*>& turnedOff) {
  for (Object* o : turnedOff) {
    ++o->activationEpoch_;
    if (!o->IsAlive()) continue;
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      if (c->IsAlive()) DeactivateComponent(c);
    }
  }
  for (Object* o : turnedOn) {
    // An earlier hook may have destroyed this object or turned it off again.
    if (!o->IsAlive() || !o->activeInHierarchy_) continue;
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      if (c->IsAlive()) ActivateComponent(c);
    }
  }
}

void World::EndBatch() {
  // Batches nest: at depth 2 the first call only lowers it to 1, and the last one runs the hooks.
  // A call with no batch open does nothing.
  if (batchDepth_ == 0 || --batchDepth_ > 0) return;
  auto pending = std::move(pendingCreate_);
  pendingCreate_.clear();
  // In build order, each component's creation hook and then its activation hook, as if each had
  // been added on its own; starts come later, so every creation hook of the batch runs before any.
  for (auto& r : pending) {
    Component* c = r.get();
    // A component can be listed twice, hence the test of created_. One whose owner is inactive is
    // dropped here and gets its creation hook when the owner is turned on.
    if (!c || c->created_ || !c->owner_->activeInHierarchy_) continue;
    ActivateComponent(c);
  }
}

void World::QueueStart(Component* c) {
  if (c->started_ || c->startQueued_) return;
  c->startQueued_ = true;
  startQueue_.emplace_back(c);
}

void World::RunStarts() {
  // The queue is taken whole, so a component enabled by a start hook waits for the next call.
  auto queue = std::move(startQueue_);
  startQueue_.clear();
  for (auto& r : queue) {
    Component* c = r.get();
    if (!c) continue;
    c->startQueued_ = false;
    // One that is disabled by now loses its place; enabling it again queues it anew.
    if (c->started_ || !c->isActiveAndEnabled()) continue;
    c->started_ = true;
    c->OnStart();
  }
}

// ------------------------------------------------------------------ instantiate

namespace {
// First pass of a clone: builds the objects and components and records which copy stands for which
// source. Fields wait for the second pass, since a reference may point to a part of the tree not
// built yet.
Object* CloneTree(World& world, const Object& src, Object* parent, CopyContext& ctx,
                  std::vector<std::pair<Component*, const Component*>>& pairs) {
  Object* o = world.CreateObject(src.name(), parent);
  o->SetTag(src.tag());
  o->SetLayer(src.layer());
  o->SetActive(src.activeSelf());
  const Transform& st = src.transform();
  o->transform().SetLocalPosition(st.localPosition());
  o->transform().SetLocalEulerAngles(st.localEulerAngles());
  o->transform().SetLocalScale(st.localScale());
  ctx.objects[&src] = o;
  for (auto& c : src.components()) {
    if (!c->IsAlive()) continue;
    const TypeInfo* info = c->typeInfo();
    if (!info) {
      Log::Error("Instantiate: '" + src.name() + "' has a component of an unregistered type; it is not copied");
      continue;
    }
    Component* copy = o->AddComponentByName(info->name);
    // Instantiate holds a batch open, so the enabled state is in place before any creation or
    // enable hook of the copy runs.
    copy->SetEnabled(c->enabled());
    ctx.components[c.get()] = copy;
    pairs.emplace_back(copy, c.get());
  }
  for (auto& ch : src.children())
    if (ch->IsAlive()) CloneTree(world, *ch, o, ctx, pairs);
  return o;
}
}  // namespace

// The batch spans both passes, so the creation hooks find their fields already copied.
Object* World::Instantiate(const Object& source, Object* parent, bool worldPositionStays) {
  if (!source.IsAlive()) return nullptr;
  BeginBatch();
  CopyContext ctx;
  std::vector<std::pair<Component*, const Component*>> pairs;
  Object* root = CloneTree(*this, source, parent, ctx, pairs);
  for (auto& [dst, src] : pairs) Registry::CopyFields(*dst->typeInfo(), *dst, *src, ctx);
  // Example without rotation or scale: a source at local x 2 under a parent at 3 stands at 5.
  // Under a new parent at 10 the copy stays at 5 if this is set, else its local 2 puts it at 12.
  // Scale stays local either way.
  if (worldPositionStays) {
    root->transform().SetPosition(source.transform().position());
    root->transform().SetRotation(source.transform().rotation());
  }
  EndBatch();
  return root;
}

// ------------------------------------------------------------------ destroy

void World::MarkDeadTree(Object* o) {
  // The whole subtree dies at once, so lookups and frame loops skip it from here on, though its
  // memory lasts until the flush.
  o->MarkDead();
  o->ForgetFound();
  for (auto& c : o->components_) c->MarkDead();
  for (auto& ch : o->children_) MarkDeadTree(ch.get());
}

// Queues only the top of the subtree. A repeated call, or one for an object below it, finds it
// dead and does nothing.
void World::Destroy(Object* o) {
  if (!o || !o->IsAlive() || o->world_ != this) return;
  MarkDeadTree(o);
  destroyQueue_.push_back(o);
}

void World::Destroy(Component* c) {
  if (!c || !c->IsAlive() || !c->owner_ || c->owner_->world_ != this) return;
  c->MarkDead();
  c->owner_->ForgetFound();
  destroyComponentQueue_.push_back(c);
}

void World::DestroyTree(Object* o) {
  // Children first, then the object itself (its deactivation, then its destruction hooks).
  // Index loops: a hook may still add a (dead, hook-less) component or child to a dying object.
  for (size_t i = o->children_.size(); i-- > 0;) DestroyTree(o->children_[i].get());
  // Every component of the object is disabled before the first one gets OnDestroy.
  for (size_t i = 0; i < o->components_.size(); ++i) {
    Component* c = o->components_[i].get();
    if (c->enabledCalled_) { c->enabledCalled_ = false; c->OnDisable(); }
  }
  for (size_t i = 0; i < o->components_.size(); ++i) {
    Component* c = o->components_[i].get();
    if (c->created_) c->OnDestroy();
  }
  for (auto& c : o->components_) components_[c->slot_] = nullptr;
}

void World::FlushDestroyed() {
  bool removed = false;
  // Closing hooks may destroy more, so this repeats until both queues stay empty. Components go
  // first, while their owners still exist.
  while (!destroyQueue_.empty() || !destroyComponentQueue_.empty()) {
    auto comps = std::move(destroyComponentQueue_);
    destroyComponentQueue_.clear();
    for (Component* c : comps) {
      if (c->enabledCalled_) { c->enabledCalled_ = false; c->OnDisable(); }
      if (c->created_) c->OnDestroy();
      components_[c->slot_] = nullptr;
      // Must come before the erase below, which frees the component.
      routines_.ReleaseOrphans();
      Object* owner = c->owner_;
      auto& list = owner->components_;
      list.erase(std::remove_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; }), list.end());
      owner->ForgetFound();  // c is freed by now
      removed = true;
    }
    auto objs = std::move(destroyQueue_);
    destroyQueue_.clear();
    for (Object* o : objs) DestroyTree(o);
    // Their routines' frames go while the owners still exist (a frame's locals may reach them).
    if (!objs.empty()) routines_.ReleaseOrphans();
    // A child queued before its parent is detached first, so the parent's count does not include
    // it again.
    for (Object* o : objs) {
      std::unique_ptr<Object> holder = DetachFromParent(o);
      // Counts the subtree out before it is freed: an object with two childless children lowers
      // objectCount_ by 3.
      std::vector<Object*> stack{o};
      while (!stack.empty()) {
        Object* x = stack.back();
        stack.pop_back();
        --objectCount_;
        for (auto& ch : x->children_) stack.push_back(ch.get());
      }
      holder.reset();
      removed = true;
    }
  }
  if (removed) {
    // Closes the gaps and renumbers: A, null, B becomes A, B, and B's slot goes from 2 to 1. The
    // hook lists still hold freed pointers, so they are rebuilt, in the order of attachment.
    size_t w = 0;
    for (Component* c : components_)
      if (c) { c->slot_ = w; components_[w++] = c; }
    components_.resize(w);
    fixedStepList_.clear();
    updateList_.clear();
    lateUpdateList_.clear();
    for (Component* c : components_) {
      if (c->frameHooks_ & kFixedStepHook) fixedStepList_.push_back(c);
      if (c->frameHooks_ & kUpdateHook) updateList_.push_back(c);
      if (c->frameHooks_ & kLateUpdateHook) lateUpdateList_.push_back(c);
    }
  }
}

// The mark goes on the root, the only level UnloadScene looks at, so the whole tree is kept.
void World::DontDestroyOnLoad(Object* o) {
  if (!o) return;
  while (o->parent_) o = o->parent_;
  o->persistent_ = true;
}

void World::UnloadScene() {
  for (auto& r : roots_)
    if (!r->persistent_) Destroy(r.get());
}

// ------------------------------------------------------------------ lookup

Object* World::FindObjectByName(const std::string& name) const {
  std::vector<Object*> stack;
  // Pushed in reverse so that the first sibling is popped first: the walk is depth first in tree
  // order. Inactive objects are found too, unlike in FindObjectsWithTag.
  for (size_t i = roots_.size(); i-- > 0;) stack.push_back(roots_[i].get());
  while (!stack.empty()) {
    Object* o = stack.back();
    stack.pop_back();
    if (!o->IsAlive()) continue;
    if (o->name_ == name) return o;
    for (size_t i = o->children_.size(); i-- > 0;) stack.push_back(o->children_[i].get());
  }
  return nullptr;
}

std::vector<Object*> World::FindObjectsWithTag(const std::string& tag) const {
  std::vector<Object*> out;
  std::vector<Object*> stack;
  for (size_t i = roots_.size(); i-- > 0;) stack.push_back(roots_[i].get());
  while (!stack.empty()) {
    Object* o = stack.back();
    stack.pop_back();
    if (!o->IsAlive()) continue;
    if (o->activeInHierarchy_ && o->tag_ == tag) out.push_back(o);
    for (size_t i = o->children_.size(); i-- > 0;) stack.push_back(o->children_[i].get());
  }
  return out;
}

size_t World::componentCount() const {
  size_t n = 0;
  for (Component* c : components_)
    if (c && c->IsAlive()) ++n;
  return n;
}

// ------------------------------------------------------------------ systems and the frame

size_t World::NextSystemSlot() {
  // One counter for all worlds, so a world's table may have gaps; AddSystem fills them with null.
  static std::atomic<size_t> next{0};
  return next.fetch_add(1);
}

void World::AddSystem(size_t slot, std::unique_ptr<WorldSystem> s) {
  WorldSystem* raw = s.get();
  systems_.push_back(std::move(s));
  if (systemsBySlot_.size() <= slot) systemsBySlot_.resize(slot + 1, nullptr);
  systemsBySlot_[slot] = raw;
  systemOrder_.push_back(raw);
  // Systems of equal order keep the order in which they were added.
  std::stable_sort(systemOrder_.begin(), systemOrder_.end(),
                   [](WorldSystem* a, WorldSystem* b) { return a->order() < b->order(); });
}

namespace {
inline bool Runs(const Component* c) {
  return c && c->IsAlive() && c->enabled() && c->object()->activeInHierarchy();
}
}  // namespace

// Systems may be added while a phase runs (made on first use) and re-sort the order, so each phase
// walks a copy, kept in a member so that a steady frame allocates nothing.
template <class F>
void World::ForEachSystem(F f) {
  // A system added during the walk joins from the next phase. f must not start another walk, as
  // both would share this list.
  systemWalk_.assign(systemOrder_.begin(), systemOrder_.end());
  for (size_t i = 0, n = systemWalk_.size(); i < n; ++i) f(*systemWalk_[i]);
}

void World::Step(float unscaledDelta) {
  unscaledDelta = std::max(0.0f, unscaledDelta);
  const float scale = time_.timeScale();
  time_.unscaledDeltaTime = unscaledDelta;
  time_.deltaTime = unscaledDelta * scale;
  time_.time += time_.deltaTime;
  time_.unscaledTime += unscaledDelta;
  ++time_.frameCount;

  ForEachSystem([](WorldSystem& s) { s.OnFrameBegin(); });

  RunStarts();

  // With a time scale of 0 no fixed step runs, but updates, routines and systems still do.
  if (time_.deltaTime > 0) {
    const double fixed = time_.fixedDeltaTime;
    time_.fixedAccumulator += time_.deltaTime;
    int steps = 0;
    // Example: with a fixed step of 0.02, a delta of 0.05 gives two steps and leaves 0.01 for the
    // next frame. The small tolerance keeps rounding from putting off a step that is due.
    while (time_.fixedAccumulator + 1e-9 >= fixed && steps < time_.maxFixedStepsPerFrame) {
      time_.fixedAccumulator -= fixed;
      time_.fixedTime += fixed;
      ++time_.fixedStepCount;
      ++steps;
      // The length is read once, so a component attached by a hook waits for the next pass;
      // indexing survives the list growing.
      for (size_t i = 0, n = fixedStepList_.size(); i < n; ++i) {
        Component* c = fixedStepList_[i];
        if (Runs(c) && c->started_) c->OnFixedStep();
      }
      const float dt = time_.fixedDeltaTime;
      ForEachSystem([dt](WorldSystem& s) { s.OnFixedStep(dt); });
    }
    // At the step limit the whole steps still owed are dropped, so a slow frame does not burden
    // the next ones: 0.05 left at 0.02 a step becomes 0.01.
    if (steps == time_.maxFixedStepsPerFrame && time_.fixedAccumulator >= fixed)
      time_.fixedAccumulator = std::fmod(time_.fixedAccumulator, fixed);
  }

  for (size_t i = 0, n = updateList_.size(); i < n; ++i) {
    Component* c = updateList_[i];
    // A component made after RunStarts has not started yet, so its updates begin in a later frame.
    if (Runs(c) && c->started_) c->OnUpdate();
  }
  routines_.Tick();
  ForEachSystem([](WorldSystem& s) { s.OnUpdate(); });
  for (size_t i = 0, n = lateUpdateList_.size(); i < n; ++i) {
    Component* c = lateUpdateList_[i];
    if (Runs(c) && c->started_) c->OnLateUpdate();
  }
  ForEachSystem([](WorldSystem& s) { s.OnLateUpdate(); });
  FlushDestroyed();
}

void World::BroadcastFocus(bool focused) {
  for (size_t i = 0, n = components_.size(); i < n; ++i) {
    Component* c = components_[i];
    if (Runs(c) && c->created_) c->OnApplicationFocus(focused);
  }
}

// Unlike the focus broadcast, this also reaches disabled and inactive components, provided their
// creation hook has run.
void World::BroadcastQuit() {
  for (size_t i = 0, n = components_.size(); i < n; ++i) {
    Component* c = components_[i];
    if (c && c->IsAlive() && c->created_) c->OnApplicationQuit();
  }
}

}  // namespace engine
