/*
 * Builds tween and sequence nodes, registers them with a world's TweenSystem and hands back light
 * handles. A factory finds the world, then Make creates a node with the default ease and queues
 * it, so nothing moves until that system's next update. From then on the node reads its start
 * value once in Begin and computes each frame in Apply from that value and the eased progress, not
 * from the previous frame, so frame length adds no drift. Transform nodes share one Read/Write
 * pair keyed by Channel, while the generic ones go through the caller's getter and setter. Shakes
 * also share one random generator.
 */
#include "engine/tween/Tweens.h"

#include <cmath>
#include <random>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/World.h"
#include "engine/io/Log.h"
#include "engine/tween/TweenNode.h"

namespace engine::Tweens {

namespace {

// ------------------------------------------------------------------ world lookup

World* WorldOf(Object* o) { return o ? o->world() : World::Current(); }

// The casts find out whether the target is an object or a component, since Trackable itself is not
// asked for a world. A null target, or one of another type, falls back to World::Current(). A
// component that is in no world yields null instead, so Make then returns an empty handle.
World* WorldOf(const Ref<Trackable>& target) {
  Trackable* t = target.get();
  if (auto* o = dynamic_cast<Object*>(t)) return o->world();
  if (auto* c = dynamic_cast<Component*>(t)) return c->world();
  return World::Current();
}

// Common path of the tween factories: args go to the Node constructor after the system pointer, so
// their order must match that constructor. `kind` serves only the debug warning.
template <class Node, class... Args>
Tween Make(World* world, const char* kind, Args&&... args) {
  if (!world) {
#ifndef NDEBUG
    Log::Warning(std::string("Tweens::") + kind + ": no world to run in");
#else
    (void)kind;
#endif
    // Without a world no node is created, so the caller gets an empty handle and nothing will ever
    // run.
    return {};
  }
  TweenSystem& system = world->System<TweenSystem>();
  auto node = std::make_shared<Node>(&system, std::forward<Args>(args)...);
  // The default is copied at build time, before the caller gets the handle: an ease set through
  // the handle replaces it, and a later change of the setting leaves this tween alone.
  node->ease = TweenSystem::settings().defaultEase;
  // The system and the handle now refer to the same node. If a sequence takes it before the next
  // update, the system sees its parent and drops it from its own list.
  system.Add(node);
  return Tween(node);
}

/// One random source for shakes, so a run replays the same shakes.
std::mt19937& Random() {
  // The seed is fixed and the generator is shared, so a shake's path depends on how many numbers
  // earlier shakes drew. Starting shakes in another order changes them all.
  static std::mt19937 rng(0x5eed);
  return rng;
}

// ------------------------------------------------------------------ transform tweens

enum class Channel { Position, LocalPosition, Rotation, LocalRotation, Euler, LocalEuler, LocalScale };
// Bit flags, combined in a mask: kAll is 1 + 2 + 4.
enum Axes : unsigned { kX = 1, kY = 2, kZ = 4, kAll = 7 };

// Plain z rotations travel in the z component with x and y at zero, so one Vec3 path serves every
// channel. Tweens on them therefore use the kZ mask.
Vec3 Read(const Transform& t, Channel c) {
  switch (c) {
    case Channel::Position: return t.position();
    case Channel::LocalPosition: return t.localPosition();
    case Channel::Rotation: return {0, 0, t.rotation()};
    case Channel::LocalRotation: return {0, 0, t.localRotation()};
    case Channel::Euler: return t.eulerAngles();
    case Channel::LocalEuler: return t.localEulerAngles();
    case Channel::LocalScale: return t.localScale();
  }
  // Reached only by a value outside the enum; the switch covers every Channel.
  return {};
}

// Counterpart of Read: both must treat a channel alike, or a tween would start from one quantity
// and write another. The two z rotation channels ignore x and y.
void Write(Transform& t, Channel c, Vec3 v) {
  switch (c) {
    case Channel::Position: t.SetPosition(v); break;
    case Channel::LocalPosition: t.SetLocalPosition(v); break;
    case Channel::Rotation: t.SetRotation(v.z); break;
    case Channel::LocalRotation: t.SetLocalRotation(v.z); break;
    case Channel::Euler: t.SetEulerAngles(v); break;
    case Channel::LocalEuler: t.SetLocalEulerAngles(v); break;
    case Channel::LocalScale: t.SetLocalScale(v); break;
  }
}

// Base of the nodes that drive an object's transform. It holds the target by Ref and looks it up
// again on each use, so a destroyed object shows up as null rather than as a dangling pointer.
class TransformNode : public TweenNode {
 public:
  TransformNode(TweenSystem* system, Ref<Object> target, Channel channel, float duration)
      : TweenNode(system), target_(std::move(target)), channel_(channel) {
    // A negative duration becomes 0, so the cycle length never runs backwards.
    duration_ = std::max(0.0f, duration);
  }

 protected:
  bool TargetAlive() const override { return target_.get() != nullptr; }
  Transform* transform() const {
    Object* o = target_.get();
    return o ? &o->transform() : nullptr;
  }
  void Begin() override {
    // Read when the tween starts, not when it is built, so a tween placed late in a sequence
    // starts from wherever earlier items left the object.
    if (Transform* t = transform()) from_ = Read(*t, channel_);
  }

  Ref<Object> target_;
  Channel channel_;
  Vec3 from_;
};

/// From the start value to a fixed end value, on some axes only.
class ToNode : public TransformNode {
 public:
  ToNode(TweenSystem* system, Ref<Object> target, Channel channel, Vec3 to, unsigned axes, float duration)
      : TransformNode(system, std::move(target), channel, duration), to_(to), axes_(axes) {}

 protected:
  void Apply(float e) override {
    Transform* t = transform();
    if (!t) return;
    // Axes not tweened keep their live value (another tween or the physics may move them).
    Vec3 v = axes_ == kAll ? Vec3{} : Read(*t, channel_);
    // Only masked axes are replaced. With kX, from_.x = 2, to_.x = 10 and e = 0.25, x becomes 4
    // while y and z are written back as just read.
    if (axes_ & kX) v.x = Lerp(from_.x, to_.x, e);
    if (axes_ & kY) v.y = Lerp(from_.y, to_.y, e);
    if (axes_ & kZ) v.z = Lerp(from_.z, to_.z, e);
    Write(*t, channel_, v);
  }

 private:
  Vec3 to_;
  unsigned axes_;
};

// Moves in a straight line to a world point and adds the hops to y on top of it. It writes all
// three coordinates, so it overrides other movers of the position. Fewer than one jump counts as
// one.
class JumpNode : public TransformNode {
 public:
  JumpNode(TweenSystem* system, Ref<Object> target, Vec3 to, float power, int jumps, float duration)
      : TransformNode(system, std::move(target), Channel::Position, duration),
        to_(to), power_(power), jumps_(std::max(1, jumps)) {}

 protected:
  void Apply(float e) override {
    Transform* t = transform();
    if (!t) return;
    Vec3 p = Vec3::Lerp(from_, to_, e);
    // Each hop is a parabola over its share of the path, peaking `power` above the straight line.
    float hop = e * static_cast<float>(jumps_);
    // Keeps only the progress within the current hop. With 2 jumps, e = 0.25 gives 0.5, the top of
    // the first hop; e = 1 gives 2 - 2 = 0, so the object lands exactly on the line's end.
    hop -= std::floor(hop);
    // The factor 4 scales hop * (1 - hop), which peaks at 0.25, up to 1: at hop = 0.5 the height
    // is exactly power_.
    p.y += power_ * 4 * hop * (1 - hop);
    t->SetPosition(p);
  }

 private:
  Vec3 to_;
  float power_;
  int jumps_;
};

// Turns swings per second into a whole number for the full duration: 10 per second over 0.5 s
// gives 5, and over 0.1 s gives 1, raised to 2. The minimum also keeps the divisions by this count
// valid.
int Swings(int vibrato, float duration) {
  return std::max(2, static_cast<int>(std::lround(static_cast<float>(vibrato) * duration)));
}

/// Swings about the start value, alternating sides, each swing smaller than the last.
class PunchNode : public TransformNode {
 public:
  PunchNode(TweenSystem* system, Ref<Object> target, Channel channel, Vec3 punch, float duration, int vibrato,
            float elasticity)
      : TransformNode(system, std::move(target), channel, duration),
        punch_(punch), swings_(Swings(vibrato, duration)), elasticity_(Clamp01(elasticity)) {}

 protected:
  void Apply(float e) override {
    Transform* t = transform();
    if (!t) return;
    // Progress is clamped first, so an ease that leaves 0..1 cannot index a swing that does not
    // exist.
    Write(*t, channel_, from_ + punch_ * Offset(Clamp01(e)));
  }

 private:
  float Offset(float e) const {
    // Sine of a multiple of kPi is not exactly zero in floats, so the end is set by hand to leave
    // the object precisely on its start value.
    if (e >= 1) return 0;
    const float n = static_cast<float>(swings_);
    // Just below e = 1 the product can round up to n; the bound keeps it in the last swing, where
    // size is still above zero.
    const int swing = std::min(swings_ - 1, static_cast<int>(e * n));
    const float wave = std::sin(kPi * n * e);  // one half wave per swing, zero at each swing's ends
    // Constant within a swing and smaller for the next: 4 swings have sizes 1, 0.75, 0.5 and 0.25.
    // The step does not show, because the wave is zero where swings meet.
    const float size = 1 - static_cast<float>(swing) / n;
    // Elasticity scales only the swings to the opposite side. With 4 swings and elasticity 0.5, e
    // = 0.375 lies mid-way through the second: wave -1, size 0.75, offset -0.375.
    return wave >= 0 ? wave * size : wave * size * elasticity_;
  }

  Vec3 punch_;
  int swings_;
  float elasticity_;
};

/// Straight moves between random offsets around the start value, from and back to it.
class ShakeNode : public TransformNode {
 public:
  ShakeNode(TweenSystem* system, Ref<Object> target, Channel channel, Vec3 strength, float duration, int vibrato,
            float randomness, bool fadeOut)
      : TransformNode(system, std::move(target), channel, duration),
        strength_(strength), swings_(Swings(vibrato, duration)),
        randomness_(std::clamp(randomness, 0.0f, 180.0f) * kDeg2Rad), fadeOut_(fadeOut) {}

 protected:
  // The whole path is drawn once here, so Apply is a pure lookup and gives the same place for the
  // same progress, also when cycles repeat.
  void Begin() override {
    TransformNode::Begin();
    std::uniform_real_distribution<float> unit(0, 1);
    auto& rng = Random();
    // The zero offset in front makes the shake leave from the start value without a jump; assign
    // also discards an earlier path.
    points_.assign(1, Vec3{});
    float angle = unit(rng) * 2 * kPi;
    for (int i = 0; i < swings_; ++i) {
      // With fade-out, 5 swings get sizes 1, 0.8, 0.6, 0.4 and 0.2. Without it all stay at full
      // size.
      const float size = fadeOut_ ? 1 - static_cast<float>(i) / static_cast<float>(swings_) : 1;
      // x and z share the cosine, so they move in step, and only y is independent. The strength is
      // thus a limit per axis, not the distance covered by each swing.
      points_.push_back(Vec3{strength_.x * std::cos(angle), strength_.y * std::sin(angle),
                             strength_.z * std::cos(angle)} * size);
      // Roughly the opposite way each time, so the object shakes rather than drifts.
      angle += kPi + (unit(rng) * 2 - 1) * randomness_;
    }
    // Closes the path on the start value. Together with the first point this gives swings_ + 2
    // points and swings_ + 1 segments.
    points_.push_back(Vec3{});
  }
  void Apply(float e) override {
    Transform* t = transform();
    // The size check also protects the unsigned subtraction size() - 2 below, which would wrap
    // around for an empty path.
    if (!t || points_.size() < 2) return;
    const float segments = static_cast<float>(points_.size() - 1);
    const float pos = Clamp01(e) * segments;
    // At e = 1 pos equals the segment count, so the index is held to the last segment and the
    // fraction becomes 1, its end point. For 7 points, e = 0.5 gives pos 3: exactly points_[3].
    const size_t i = std::min(points_.size() - 2, static_cast<size_t>(pos));
    Write(*t, channel_, from_ + Vec3::Lerp(points_[i], points_[i + 1], pos - static_cast<float>(i)));
  }

 private:
  Vec3 strength_;
  int swings_;
  // In radians, the largest deviation to either side of the opposite direction: 0 keeps the shake
  // on one line, 180 degrees allows any direction.
  float randomness_;
  bool fadeOut_;
  std::vector<Vec3> points_;
};

// ------------------------------------------------------------------ generic values

float Mix(float a, float b, float t) { return Lerp(a, b, t); }
// Overload that lets ValueNode blend colours with the same call as floats; a further value type
// needs its own Mix.
Color Mix(Color a, Color b, float t) { return Color::Lerp(a, b, t); }

// Tweens any type with a Mix overload through the caller's functions. Without a getter the start
// value is T{}; without a setter time passes but nothing is written.
template <class T>
class ValueNode : public TweenNode {
 public:
  ValueNode(TweenSystem* system, Ref<Trackable> target, bool watch, std::function<T()> getter,
            std::function<void(T)> setter, T to, float duration)
      : TweenNode(system), target_(std::move(target)), watch_(watch), getter_(std::move(getter)),
        setter_(std::move(setter)), to_(to) {
    duration_ = std::max(0.0f, duration);
  }

 protected:
  // An empty Ref looks the same as a destroyed target, so watch_ tells them apart: when false, the
  // node has no target and counts as alive. When true, a target that was null from the start
  // counts as gone.
  bool TargetAlive() const override { return !watch_ || target_.get() != nullptr; }
  void Begin() override {
    if (getter_) from_ = getter_();
  }
  void Apply(float e) override {
    if (setter_ && TargetAlive()) setter_(Mix(from_, to_, e));
  }

 private:
  Ref<Trackable> target_;
  bool watch_;
  std::function<T()> getter_;
  std::function<void(T)> setter_;
  T from_{};
  T to_;
};

// Differs from a ValueNode on colours in that only alpha is stored and blended, while the getter
// is called again at every Apply. The getter must therefore stay valid for the whole run.
class FadeNode : public TweenNode {
 public:
  FadeNode(TweenSystem* system, Ref<Trackable> target, ColorGetter getter, ColorSetter setter, float alpha,
           float duration)
      : TweenNode(system), target_(std::move(target)), getter_(std::move(getter)), setter_(std::move(setter)),
        to_(alpha) {
    duration_ = std::max(0.0f, duration);
  }

 protected:
  bool TargetAlive() const override { return target_.get() != nullptr; }
  void Begin() override {
    if (getter_) from_ = getter_().a;
  }
  void Apply(float e) override {
    if (!getter_ || !setter_ || !TargetAlive()) return;
    Color c = getter_();
    c.a = Lerp(from_, to_, e);
    setter_(c);
  }

 private:
  Ref<Trackable> target_;
  ColorGetter getter_;
  ColorSetter setter_;
  float from_ = 1;
  float to_;
};

// Shared by the plain "go to a value" factories. A null target still gets a node in
// World::Current(), which TargetAlive then reports as gone.
Tween MakeTo(const char* kind, Ref<Object> target, Channel channel, Vec3 to, unsigned axes, float duration) {
  World* w = WorldOf(target.get());
  return Make<ToNode>(w, kind, std::move(target), channel, to, axes, duration);
}

}  // namespace

// Returns the live settings: a new default ease affects tweens built afterwards, while smoothing
// is looked up at every update and applies at once.
TweenSettings& Settings() { return TweenSystem::settings(); }

// ------------------------------------------------------------------ sequences

engine::Sequence Sequence(World& world) {
  // Built without Make, so the default ease setting is not applied and the sequence keeps the
  // node's own Linear. Items built by the factories carry their own ease.
  TweenSystem& system = world.System<TweenSystem>();
  auto node = std::make_shared<SequenceNode>(&system);
  system.Add(node);
  return engine::Sequence(node);
}

engine::Sequence Sequence(const Component& host) {
  World* w = host.world();
  if (!w) return {};
  return Sequence(*w).BindTo(host);
}

engine::Sequence Sequence(const Object& host) { return Sequence(*host.world()).BindTo(host); }

engine::Sequence Sequence() {
  if (World* w = World::Current()) return Sequence(*w);
#ifndef NDEBUG
  Log::Warning("Tweens::Sequence: no world to run in");
#endif
  return {};
}

// Runs in World::Current() and is bound to no host, so whatever the callback captures must live
// until it fires, unless the caller binds or kills the returned sequence.
engine::Sequence DelayedCall(float seconds, std::function<void()> callback) {
  engine::Sequence s = Sequence();
  // The interval has to come first: it pushes the end of the sequence to `seconds`, where the
  // callback is then appended.
  s.AppendInterval(seconds).AppendCallback(std::move(callback));
  return s;
}

// ------------------------------------------------------------------ transform kinds

Tween Move(Ref<Object> target, Vec3 to, float duration) {
  return MakeTo("Move", std::move(target), Channel::Position, to, kAll, duration);
}
Tween MoveX(Ref<Object> target, float x, float duration) {
  // The zeros are only fillers; the kX mask keeps them from being written.
  return MakeTo("MoveX", std::move(target), Channel::Position, {x, 0, 0}, kX, duration);
}
Tween MoveY(Ref<Object> target, float y, float duration) {
  return MakeTo("MoveY", std::move(target), Channel::Position, {0, y, 0}, kY, duration);
}
Tween LocalMove(Ref<Object> target, Vec3 to, float duration) {
  return MakeTo("LocalMove", std::move(target), Channel::LocalPosition, to, kAll, duration);
}
Tween LocalMoveX(Ref<Object> target, float x, float duration) {
  return MakeTo("LocalMoveX", std::move(target), Channel::LocalPosition, {x, 0, 0}, kX, duration);
}
Tween LocalMoveY(Ref<Object> target, float y, float duration) {
  return MakeTo("LocalMoveY", std::move(target), Channel::LocalPosition, {0, y, 0}, kY, duration);
}

Tween Jump(Ref<Object> target, Vec3 to, float power, int jumps, float duration) {
  World* w = WorldOf(target.get());
  return Make<JumpNode>(w, "Jump", std::move(target), to, power, jumps, duration);
}

Tween Rotate(Ref<Object> target, float degrees, float duration) {
  // Goes through the single z angle, whereas the Vec3 form below uses Euler angles and writes all
  // three.
  return MakeTo("Rotate", std::move(target), Channel::Rotation, {0, 0, degrees}, kZ, duration);
}
Tween Rotate(Ref<Object> target, Vec3 euler, float duration) {
  return MakeTo("Rotate", std::move(target), Channel::Euler, euler, kAll, duration);
}
Tween LocalRotate(Ref<Object> target, float degrees, float duration) {
  return MakeTo("LocalRotate", std::move(target), Channel::LocalRotation, {0, 0, degrees}, kZ, duration);
}
Tween LocalRotate(Ref<Object> target, Vec3 euler, float duration) {
  return MakeTo("LocalRotate", std::move(target), Channel::LocalEuler, euler, kAll, duration);
}

Tween Scale(Ref<Object> target, Vec3 to, float duration) {
  return MakeTo("Scale", std::move(target), Channel::LocalScale, to, kAll, duration);
}
Tween Scale(Ref<Object> target, float to, float duration) {
  return Scale(std::move(target), Vec3{to, to, to}, duration);
}

Tween PunchRotation(Ref<Object> target, float degrees, float duration, int vibrato, float elasticity) {
  // The Vec3 argument selects the overload below, so both forms punch the local Euler angles.
  return PunchRotation(std::move(target), Vec3{0, 0, degrees}, duration, vibrato, elasticity);
}
Tween PunchRotation(Ref<Object> target, Vec3 punch, float duration, int vibrato, float elasticity) {
  World* w = WorldOf(target.get());
  return Make<PunchNode>(w, "PunchRotation", std::move(target), Channel::LocalEuler, punch, duration, vibrato,
                         elasticity);
}
Tween PunchPosition(Ref<Object> target, Vec3 punch, float duration, int vibrato, float elasticity) {
  World* w = WorldOf(target.get());
  return Make<PunchNode>(w, "PunchPosition", std::move(target), Channel::LocalPosition, punch, duration, vibrato,
                         elasticity);
}
Tween PunchScale(Ref<Object> target, Vec3 punch, float duration, int vibrato, float elasticity) {
  World* w = WorldOf(target.get());
  return Make<PunchNode>(w, "PunchScale", std::move(target), Channel::LocalScale, punch, duration, vibrato,
                         elasticity);
}

Tween ShakeScale(Ref<Object> target, float duration, float strength, int vibrato, float randomness, bool fadeOut) {
  // Zero strength in z leaves the depth scale at its start value throughout the shake.
  return ShakeScale(std::move(target), duration, Vec3{strength, strength, 0}, vibrato, randomness, fadeOut);
}
Tween ShakeScale(Ref<Object> target, float duration, Vec3 strength, int vibrato, float randomness, bool fadeOut) {
  World* w = WorldOf(target.get());
  return Make<ShakeNode>(w, "ShakeScale", std::move(target), Channel::LocalScale, strength, duration, vibrato,
                         randomness, fadeOut);
}
Tween ShakePosition(Ref<Object> target, float duration, float strength, int vibrato, float randomness,
                    bool fadeOut) {
  World* w = WorldOf(target.get());
  return Make<ShakeNode>(w, "ShakePosition", std::move(target), Channel::LocalPosition,
                         Vec3{strength, strength, 0}, duration, vibrato, randomness, fadeOut);
}
Tween ShakeRotation(Ref<Object> target, float duration, float degrees, int vibrato, float randomness,
                    bool fadeOut) {
  World* w = WorldOf(target.get());
  // Only z has strength, so each swing reaches degrees times the cosine of a random angle: up to
  // `degrees`, often less.
  return Make<ShakeNode>(w, "ShakeRotation", std::move(target), Channel::LocalEuler, Vec3{0, 0, degrees},
                         duration, vibrato, randomness, fadeOut);
}

// ------------------------------------------------------------------ generic kinds

Tween To(Ref<Trackable> target, FloatGetter getter, FloatSetter setter, float to, float duration) {
  World* w = WorldOf(target);
  return Make<ValueNode<float>>(w, "To", std::move(target), true, std::move(getter), std::move(setter), to,
                                duration);
}

Tween To(FloatGetter getter, FloatSetter setter, float to, float duration) {
  // With no target there is nothing to derive a world from, so the current one is used, and
  // `false` switches the liveness check off.
  return Make<ValueNode<float>>(World::Current(), "To", Ref<Trackable>(), false, std::move(getter),
                                std::move(setter), to, duration);
}

Tween ToColor(Ref<Trackable> target, ColorGetter getter, ColorSetter setter, Color to, float duration) {
  World* w = WorldOf(target);
  return Make<ValueNode<Color>>(w, "ToColor", std::move(target), true, std::move(getter), std::move(setter), to,
                                duration);
}

Tween Fade(Ref<Trackable> target, ColorGetter getter, ColorSetter setter, float alpha, float duration) {
  World* w = WorldOf(target);
  return Make<FadeNode>(w, "Fade", std::move(target), std::move(getter), std::move(setter), alpha, duration);
}

// ------------------------------------------------------------------ by id

int Kill(std::string_view id, bool complete) {
  World* w = World::Current();
  // A world without a TweenSystem has no tweens to kill, so the result is 0, as it is without a
  // current world.
  TweenSystem* s = w ? w->FindSystem<TweenSystem>() : nullptr;
  return s ? s->Kill(id, complete) : 0;
}

// Reaches only the current world; tweens running in another one go on.
int KillAll(bool complete) {
  World* w = World::Current();
  TweenSystem* s = w ? w->FindSystem<TweenSystem>() : nullptr;
  return s ? s->KillAll(complete) : 0;
}

}  // namespace engine::Tweens
