/*
 * Plays one controller state at a time on its object. Enter switches state, drops the old clip's
 * bindings, starts a driven skeleton and applies the first pose through Evaluate, which samples
 * the curves and writes them to the transform, the active flag or component fields. Update moves
 * the time on, evaluates, then lets CheckTransitions enter further states. Those writes and the
 * clip event handlers can run code that enters another state or destroys the animator, so Evaluate
 * and Update watch a Ref to it and Evaluate also compares the entered_ count. Parameters of every
 * type are stored as floats.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/ColorTarget.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/io/Log.h"

namespace engine {

using Json = nlohmann::json;

// ---------------------------------------------------------------- the component

void Animator::SetController(std::shared_ptr<const AnimatorController> c) {
  ctrl_ = std::move(c);
  // Both load markers are set before Enter, so a hook that comes back through EnsureLoaded keeps
  // this controller. EnsureLoaded leaves it in place until the `controller` name changes.
  loadTried_ = true;
  loadedName_ = controller;
  params_.clear();
  if (ctrl_)
    for (auto& p : ctrl_->parameters()) params_.push_back({p.name, p.type, p.defaultValue});
  // An index into the old controller must not survive. With -1, Update and Evaluate do nothing
  // when the new controller is null or has no states.
  state_ = -1;
  if (ctrl_ && ctrl_->defaultState() >= 0) Enter(ctrl_->defaultState(), 0);
}

// Loads once per value of `controller`: a failed load is not tried again until the name changes.
// An empty name clears the controller.
void Animator::EnsureLoaded() {
  if (loadTried_ && loadedName_ == controller) return;
  loadTried_ = true;
  loadedName_ = controller;
  SetController(controller.empty() ? nullptr : AnimatorController::Load(controller));
}

const AnimatorController* Animator::runtimeController() {
  EnsureLoaded();
  return ctrl_.get();
}

// An empty result means the mode is accepted; otherwise it is the reason for refusal. Keep the
// spellings in step with updateModeValue, which takes unknown ones as Normal.
std::string Animator::CheckUpdateMode(const std::string& mode) {
  if (mode == "Normal" || mode == "UnscaledTime" || mode == "Unscaled") return {};
  return "expected an update mode \"Normal\" or \"UnscaledTime\", found \"" + mode + "\"";
}

AnimatorUpdateMode Animator::updateModeValue() const {
  return (updateMode == "UnscaledTime" || updateMode == "Unscaled") ? AnimatorUpdateMode::UnscaledTime
                                                                    : AnimatorUpdateMode::Normal;
}

void Animator::OnCreate() { EnsureLoaded(); }

void Animator::OnEnable() {
  EnsureLoaded();
  if (World* w = world()) w->System<AnimationSystem>().Add(this);
  // Like a freshly shown object: back to the default state; parameters are kept.
  if (ctrl_ && ctrl_->defaultState() >= 0) Enter(ctrl_->defaultState(), 0);
}

float Animator::GetClipLength(const std::string& clipName) {
  EnsureLoaded();
  return ctrl_ ? ctrl_->GetClipLength(clipName) : 0.0f;
}

void Animator::Play(const std::string& stateName, int /*layer*/, float normalizedTime) {
  EnsureLoaded();
  int s = ctrl_ ? ctrl_->FindState(stateName) : -1;
  if (s < 0) {
    Log::Warning("Animator state not found: " + stateName + (ctrl_ ? " in " + ctrl_->name() : std::string()));
    return;
  }
  // The state's time is kept in seconds: 0.5 of a 2 s clip enters at 1 s. A state without a clip
  // enters at 0.
  const auto& st = ctrl_->states()[s];
  float len = st.clip >= 0 ? ctrl_->clips()[st.clip].length : 0.0f;
  Enter(s, std::max(0.0f, normalizedTime) * len);
}

std::string Animator::currentStateName() const {
  if (!ctrl_ || state_ < 0) return {};
  return ctrl_->states()[state_].name;
}

// Not wrapped for a looping clip: 2.5 s into a 1 s clip gives 2.5, so an exit time of 2 means two
// full plays. A state with no clip or zero length reports 1, which lets an exit time of up to 1
// pass at once.
float Animator::normalizedTime() const {
  if (!ctrl_ || state_ < 0) return 0;
  int clip = ctrl_->states()[state_].clip;
  float len = clip >= 0 ? ctrl_->clips()[clip].length : 0.0f;
  return len > 0 ? stateTime_ / len : 1.0f;
}

// ---- parameters

Animator::ParamValue* Animator::FindParam(const std::string& name, AnimatorParameterType type) {
  EnsureLoaded();
  for (auto& p : params_)
    if (p.name == name) {
      // Int and Float stand in for each other, as both are stored as a float. Bool and Trigger
      // need an exact match.
      bool compatible = p.type == type || (type == AnimatorParameterType::Int && p.type == AnimatorParameterType::Float) ||
                        (type == AnimatorParameterType::Float && p.type == AnimatorParameterType::Int);
      if (compatible) return &p;
      Log::Warning("Animator parameter '" + name + "' has another type");
      return nullptr;
    }
  Log::Warning("Animator parameter '" + name + "' does not exist" + (ctrl_ ? " in " + ctrl_->name() : std::string()));
  return nullptr;
}

// Used by the getters and ConditionsHold: unlike the overload above it neither loads the
// controller, checks the type nor logs. An unknown name gives null, which the getters turn into
// false or 0.
const Animator::ParamValue* Animator::FindParam(const std::string& name) const {
  for (auto& p : params_)
    if (p.name == name) return &p;
  return nullptr;
}

bool Animator::HasParameter(const std::string& name) const { return FindParam(name) != nullptr; }

void Animator::SetBool(const std::string& name, bool value) {
  if (auto* p = FindParam(name, AnimatorParameterType::Bool)) p->value = value ? 1.0f : 0.0f;
}
bool Animator::GetBool(const std::string& name) const {
  auto* p = FindParam(name);
  return p && p->value != 0;
}
void Animator::SetFloat(const std::string& name, float value) {
  if (auto* p = FindParam(name, AnimatorParameterType::Float)) p->value = value;
}
float Animator::GetFloat(const std::string& name) const {
  auto* p = FindParam(name);
  return p ? p->value : 0.0f;
}
void Animator::SetInteger(const std::string& name, int value) {
  if (auto* p = FindParam(name, AnimatorParameterType::Int)) p->value = static_cast<float>(value);
}
// Rounds to nearest, since SetFloat may have put a fraction into an Int parameter: 1.6 reads as 2
// here, while conditions still compare 1.6.
int Animator::GetInteger(const std::string& name) const {
  auto* p = FindParam(name);
  return p ? static_cast<int>(std::lround(p->value)) : 0;
}
void Animator::SetTrigger(const std::string& name) {
  if (auto* p = FindParam(name, AnimatorParameterType::Trigger)) p->value = 1;
}
void Animator::ResetTrigger(const std::string& name) {
  if (auto* p = FindParam(name, AnimatorParameterType::Trigger)) p->value = 0;
}

// ---- playing

namespace {

Object* ResolvePath(Object* root, const std::string& path) {
  if (path.empty()) return root;
  return root->Find(path);
}

Component* FindComponentByName(Object* o, const std::string& typeName) {
  for (auto& c : o->components())
    if (c->IsAlive() && c->TypeName() == typeName) return c.get();
  return nullptr;
}

// Maps the fraction u of the way to the next key. Stepped stays at the first key until the next is
// reached; Smooth starts and ends with zero slope, so u = 0.25 gives 0.0625 * 2.5 = 0.15625.
float EaseKey(float u, CurveType c) {
  switch (c) {
    case CurveType::Stepped: return 0;
    case CurveType::Smooth: return u * u * (3 - 2 * u);
    case CurveType::Linear: break;
  }
  return u;
}

// Index of the key at or before t (0 when t precedes every key).
size_t KeyBefore(const std::vector<ClipKey>& keys, float t) {
  // Needs keys sorted by time. Of several keys at one time the last wins: with times 0, 1, 1, 2
  // and t = 1 the result is 2.
  size_t i = 0;
  while (i + 1 < keys.size() && keys[i + 1].time <= t) ++i;
  return i;
}

/// A number curve's value at one time: 1 to 4 numbers, on the stack.
struct Sample {
  float v[4] = {0, 0, 0, 0};
  size_t n = 0;
};

Sample KeyValues(const ClipKey& k) {
  Sample s;
  s.n = std::min<size_t>(k.values.size(), 4);
  std::copy_n(k.values.begin(), s.n, s.v);
  return s;
}

// Holds the first and last values outside the keys and otherwise blends with the earlier key's
// curve. Keys (0 s, 10) and (2 s, 20) at 0.5 s give u = 0.25: 12.5 when linear, 11.5625 when
// smooth. The key list must not be empty; ParseClip refuses such curves.
Sample SampleNumbers(const ClipCurve& c, float t) {
  const auto& keys = c.keys;
  if (t <= keys.front().time) return KeyValues(keys.front());
  if (t >= keys.back().time) return KeyValues(keys.back());
  size_t i = KeyBefore(keys, t);
  const ClipKey& a = keys[i];
  // Key i + 1 exists because t is below the last key's time here. Indexing b.values by a's count
  // relies on ParseClip giving all keys of a curve the same number of values.
  const ClipKey& b = keys[i + 1];
  float span = b.time - a.time;
  float u = EaseKey(span > 0 ? (t - a.time) / span : 1.0f, a.curve);
  Sample out;
  out.n = std::min<size_t>(a.values.size(), 4);
  for (size_t k = 0; k < out.n; ++k) out.v[k] = a.values[k] + (b.values[k] - a.values[k]) * u;
  return out;
}

// Writes through the registered field's JSON reader. False means there is no such field or it
// refused the value, which SetAlphaOn uses to try its next way; the error texts are dropped.
bool WriteField(const FieldDesc* field, void* self, const Json& value) {
  if (!field || !self) return false;
  std::vector<std::string> errors;
  ReadContext ctx("animator", &errors);
  return field->read(self, value, ctx);
}

// Accepts an array of at least three numbers and takes a missing alpha as 1; otherwise `out` is
// left alone.
bool ReadColorField(const FieldDesc* field, const void* self, Color& out) {
  if (!field || !self) return false;
  Json v = field->write(self);
  if (!v.is_array() || v.size() < 3) return false;
  out = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v.size() > 3 ? v[3].get<float>() : 1.0f};
  return true;
}

void ApplyObjectProperty(Object* o, CurveTarget target, const Sample& v) {
  Transform& t = o->transform();
  switch (target) {
    case CurveTarget::LocalPosition: {
      Vec3 p = t.localPosition();
      // Axes the curve has no number for keep their current value, so a one-number curve moves
      // only x.
      p.x = v.v[0];
      if (v.n > 1) p.y = v.v[1];
      if (v.n > 2) p.z = v.v[2];
      t.SetLocalPosition(p);
      break;
    }
    case CurveTarget::LocalPositionX:
    case CurveTarget::LocalPositionY:
    case CurveTarget::LocalPositionZ: {
      Vec3 p = t.localPosition();
      (target == CurveTarget::LocalPositionX ? p.x : target == CurveTarget::LocalPositionY ? p.y : p.z) = v.v[0];
      t.SetLocalPosition(p);
      break;
    }
    case CurveTarget::LocalScale: {
      Vec3 s = t.localScale();
      s.x = v.v[0];
      // A single number scales x and y alike and leaves z as it is.
      s.y = v.n > 1 ? v.v[1] : v.v[0];
      if (v.n > 2) s.z = v.v[2];
      t.SetLocalScale(s);
      break;
    }
    case CurveTarget::LocalScaleX:
    case CurveTarget::LocalScaleY: {
      Vec3 s = t.localScale();
      (target == CurveTarget::LocalScaleX ? s.x : s.y) = v.v[0];
      t.SetLocalScale(s);
      break;
    }
    case CurveTarget::LocalRotation: t.SetLocalRotation(v.v[0]); break;
    default: break;
  }
}

}  // namespace

// Looks up afresh what a curve drives. An early return leaves the target or component empty, which
// makes Evaluate skip the curve now and call Bind again next time.
void Animator::Bind(CurveBinding& b, const ClipCurve& c) {
  std::string lastText = std::move(b.lastText);  // a text once written is not written again
  b = CurveBinding();
  b.lastText = std::move(lastText);
  Object* target = ResolvePath(object(), c.path);
  if (!target) return;
  b.target = Ref<Object>(target);
  if (c.component.empty()) return;
  Component* comp = FindComponentByName(target, c.component);
  if (!comp) return;
  b.component = Ref<Component>(comp);
  b.color = dynamic_cast<ColorTarget*>(comp);
  b.alpha = dynamic_cast<AlphaTarget*>(comp);
  b.floats = dynamic_cast<FloatPropertyTarget*>(comp);
  if (const TypeInfo* info = comp->typeInfo()) {
    // Field readers take the object as its registered type, whose address need not equal that of
    // the Component base.
    b.fields = info->cast(comp);
    b.field = info->FindField(c.property);
    if (c.target == CurveTarget::Alpha) b.colorField = info->FindField("color");
  }
}

void Animator::WriteColor(const FieldDesc* field, void* self, const Color& c) {
  // One document, its numbers overwritten: a colour curve on a plain field allocates nothing.
  if (!colorValue_.is_array() || colorValue_.size() != 4) colorValue_ = Json::array({0.0f, 0.0f, 0.0f, 0.0f});
  colorValue_[0] = c.r;
  colorValue_[1] = c.g;
  colorValue_[2] = c.b;
  colorValue_[3] = c.a;
  WriteField(field, self, colorValue_);
}

// Tries the most direct way first: colour interface, alpha interface, animated float, then a
// registered field of the curve's name. Last, it rewrites the "color" field with only alpha
// changed: (1, 0.5, 0, 1) with alpha 0.25 becomes (1, 0.5, 0, 0.25).
void Animator::SetAlphaOn(const CurveBinding& b, float a) {
  if (b.color) return b.color->SetAlpha(a);
  if (b.alpha) return b.alpha->SetAlpha(a);
  if (b.floats && b.floats->SetAnimatedFloat("alpha", a)) return;
  if (WriteField(b.field, b.fields, a)) return;
  Color c;
  if (ReadColorField(b.colorField, b.fields, c)) {
    c.a = a;
    WriteColor(b.colorField, b.fields, c);
  }
}

// Requires a controller and a valid state index; the callers check both. Entering the state
// already playing restarts it.
void Animator::Enter(int state, float time) {
  state_ = state;
  stateTime_ = time;
  // Tells an Evaluate further up the call stack that bindings_ no longer belongs to its clip, even
  // if the same state was entered again.
  ++entered_;
  bindings_.clear();
  const auto& st = ctrl_->states()[state];
  if (st.clip >= 0) {
    const AnimationClip& clip = ctrl_->clips()[st.clip];
    bindings_.resize(clip.curves.size());  // bound at their first evaluation
    if (clip.drivesSkeleton && object()) {
      if (Object* o = ResolvePath(object(), clip.skeleton.path))
        if (auto* skel = o->GetComponent<SkeletonAnimation>()) {
          TrackEntry e = skel->SetAnimation(0, clip.skeleton.animation, clip.skeleton.loop);
          e.SetTimeScale(clip.skeleton.timeScale);
        }
    }
  }
  // A negative previous time marks an entry, so the pose is applied but no clip events fire.
  Evaluate(-1);
}

void Animator::Evaluate(float previousTime) {
  if (!ctrl_ || state_ < 0 || !object()) return;
  const auto& st = ctrl_->states()[state_];
  if (st.clip < 0) return;
  const AnimationClip& clip = ctrl_->clips()[st.clip];
  float t = stateTime_;
  // A looping clip wraps, so a time equal to the length samples 0; a clip that doesn't loop stays
  // on its end pose.
  if (clip.length > 0) t = clip.loop ? std::fmod(stateTime_, clip.length) : std::min(stateTime_, clip.length);
  Ref<Animator> self(this);
  const unsigned entered = entered_;
  CurveBinding unbound;
  for (size_t i = 0; i < clip.curves.size() && self; ++i) {
    const ClipCurve& c = clip.curves[i];
    // A hook run by an earlier curve may have entered another state, whose clip the bindings now
    // follow: this clip's remaining curves are looked up each on its own.
    const bool kept = entered == entered_ && i < bindings_.size();
    // `unbound` is shared by the remaining curves after a state change, so it is bound again for
    // each one.
    CurveBinding& b = kept ? bindings_[i] : unbound;
    if (!kept || !b.target || (!c.component.empty() && !b.component)) Bind(b, c);
    Object* target = b.target.get();
    if (!target) continue;
    if (c.component.empty()) {
      if (c.target == CurveTarget::Active) {
        const ClipKey& k = c.keys[KeyBefore(c.keys, t)];
        bool on = c.kind == ClipCurve::Kind::Bool ? k.flag : (!k.values.empty() && k.values[0] != 0);
        // Switches only on a change, so a steady curve does not call SetActive every frame.
        if (target->activeSelf() != on) target->SetActive(on);
      } else if (c.kind == ClipCurve::Kind::Number) {
        ApplyObjectProperty(target, c.target, SampleNumbers(c, t));
      }
      continue;
    }
    if (!b.component) continue;
    // The write below may run hooks that enter another state: nothing of `b` is used after it.
    switch (c.kind) {
      case ClipCurve::Kind::Number: {
        const Sample v = SampleNumbers(c, t);
        if (c.target == CurveTarget::Alpha) {
          SetAlphaOn(b, v.v[0]);
        } else if (c.target == CurveTarget::Color) {
          // Numbers the curve lacks become 1: a lone 0.5 gives (0.5, 1, 1, 1).
          const Color color{v.v[0], v.n > 1 ? v.v[1] : 1.0f, v.n > 2 ? v.v[2] : 1.0f, v.n > 3 ? v.v[3] : 1.0f};
          if (b.color) b.color->SetColor(color);
          else WriteColor(b.field, b.fields, color);
        } else if (v.n == 1 && b.floats && b.floats->SetAnimatedFloat(c.property, v.v[0])) {
        } else if (v.n == 1) {
          // Reached when the component has no float interface or that interface did not take the
          // property.
          WriteField(b.field, b.fields, v.v[0]);
        } else {
          WriteField(b.field, b.fields, Json(std::vector<float>(v.v, v.v + v.n)));
        }
        break;
      }
      case ClipCurve::Kind::Bool:
        WriteField(b.field, b.fields, c.keys[KeyBefore(c.keys, t)].flag);
        break;
      case ClipCurve::Kind::String: {
        const std::string& text = c.keys[KeyBefore(c.keys, t)].text;
        if (kept && b.lastText == text) break;
        // Recorded before the write, because a hook run by the write may replace the bindings and
        // leave `b` dangling.
        if (kept) b.lastText = text;
        WriteField(b.field, b.fields, text);
        break;
      }
    }
  }
  // Clip events crossed since the previous evaluation (not on entry).
  if (previousTime < 0 || clip.events.empty() || !self || clip.length <= 0) return;
  // Open at the start and closed at the end, so an event lying exactly on an evaluation time fires
  // once, not again in the next update.
  auto fireBetween = [&](float a, float b) {
    for (auto& [time, name] : clip.events)
      if (time > a && time <= b) {
        // Iterates over a copy, as a handler may register another one and reallocate the list.
        auto handlers = eventHandlers_;
        for (auto& h : handlers)
          if (self) h(name);
      }
  };
  if (!clip.loop) {
    // Once both times are past the end they clamp to the same value and nothing fires again.
    fireBetween(std::min(previousTime, clip.length), std::min(stateTime_, clip.length));
    return;
  }
  long k0 = static_cast<long>(std::floor(previousTime / clip.length));
  long k1 = static_cast<long>(std::floor(stateTime_ / clip.length));
  // One pass per loop of the clip touched by this step, capped at 1000 so a huge step over a tiny
  // clip stays bounded.
  for (long k = k0; k <= k1 && k < k0 + 1000; ++k) {
    float base = clip.length * static_cast<float>(k);
    // Going from 0.9 s to 2.1 s in a 1 s clip checks (0.9, 1], (-1, 1] and (-1, 0.1]. The -1 lets
    // an event at time 0 fire on each wrap.
    fireBetween(k == k0 ? previousTime - base : -1.0f, std::min(stateTime_ - base, clip.length));
  }
}

// True for an empty list, so a transition with only an exit time passes. An unknown parameter
// fails the whole test.
bool Animator::ConditionsHold(const AnimatorTransition& t) const {
  for (const AnimatorCondition& c : t.conditions) {
    const ParamValue* p = FindParam(c.parameter);
    if (!p) return false;
    float v = p->value;
    bool ok = false;
    switch (c.mode) {
      case AnimatorCondition::Mode::If: ok = v != 0; break;
      case AnimatorCondition::Mode::IfNot: ok = v == 0; break;
      case AnimatorCondition::Mode::Greater: ok = v > c.threshold; break;
      case AnimatorCondition::Mode::Less: ok = v < c.threshold; break;
      case AnimatorCondition::Mode::Equals: ok = std::fabs(v - c.threshold) < 1e-6f; break;
      case AnimatorCondition::Mode::NotEqual: ok = std::fabs(v - c.threshold) >= 1e-6f; break;
    }
    if (!ok) return false;
  }
  return true;
}

// Takes at most one transition and reports whether it did; Update repeats the call. The first pass
// looks at "Any" transitions, the second at those of the current state.
bool Animator::CheckTransitions() {
  const auto& all = ctrl_->transitions();
  for (int pass = 0; pass < 2; ++pass) {
    for (const AnimatorTransition& t : all) {
      bool any = t.from < 0;
      if ((pass == 0) != any) continue;
      if (!any && t.from != state_) continue;
      if (t.to == state_ && !(any && t.canTransitionToSelf)) continue;
      if (t.hasExitTime && normalizedTime() < t.exitTime) continue;
      if (!ConditionsHold(t)) continue;
      // Triggers are cleared only once the whole transition is accepted, and before Enter: the
      // next hop must not see them still set, and one set by a hook during Enter must survive.
      for (const AnimatorCondition& c : t.conditions)
        for (auto& p : params_)
          if (p.name == c.parameter && p.type == AnimatorParameterType::Trigger) p.value = 0;
      Enter(t.to, 0);
      return true;
    }
  }
  return false;
}

void Animator::Update(float delta) {
  EnsureLoaded();
  if (!ctrl_ || state_ < 0) return;
  Ref<Animator> self(this);
  float before = stateTime_;
  stateTime_ += std::max(0.0f, delta) * speed * ctrl_->states()[state_].speed;
  // Evaluated before transitions are checked, so the pose and events up to the new time are
  // applied even if the state is left in this update.
  Evaluate(before);
  // A chain of transitions whose conditions all hold settles within one update, boundedly.
  for (int hops = 0; self && hops < 8 && CheckTransitions(); ++hops) {
  }
}

STORYBET_REGISTER_COMPONENT(engine::Animator, "Animator")

}  // namespace engine
