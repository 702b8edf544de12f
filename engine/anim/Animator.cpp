#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <unordered_map>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/ColorTarget.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/io/Log.h"
#include "engine/io/Paths.h"

namespace engine {

using Json = nlohmann::json;

// ---------------------------------------------------------------- controller data

namespace {

struct DataError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

CurveType CurveOf(const std::string& s) {
  if (s == "linear") return CurveType::Linear;
  if (s == "smooth") return CurveType::Smooth;
  if (s == "stepped") return CurveType::Stepped;
  throw DataError("unknown curve '" + s + "'");
}

AnimationClip ParseClip(const Json& c) {
  AnimationClip clip;
  clip.name = c.at("name").get<std::string>();
  clip.loop = c.value("loop", false);
  float maxTime = 0;
  for (const Json& cj : c.value("curves", Json::array())) {
    ClipCurve curve;
    curve.path = cj.value("path", "");
    curve.component = cj.value("component", "");
    curve.property = cj.at("property").get<std::string>();
    const Json& keys = cj.at("keys");
    for (const Json& k : keys) {
      if (!k.is_array() || k.size() < 2) throw DataError("a key must be [time, value]");
      ClipKey key;
      key.time = k[0].get<float>();
      const Json& v = k[1];
      ClipCurve::Kind kind;
      if (v.is_boolean()) {
        kind = ClipCurve::Kind::Bool;
        key.flag = v.get<bool>();
      } else if (v.is_string()) {
        kind = ClipCurve::Kind::String;
        key.text = v.get<std::string>();
      } else if (v.is_number()) {
        // [t, v] or the flat [t, x, y, z(, curve)] form.
        kind = ClipCurve::Kind::Number;
        for (size_t i = 1; i < k.size() && k[i].is_number() && key.values.size() < 4; ++i) key.values.push_back(k[i].get<float>());
      } else if (v.is_array() && !v.empty() && v.size() <= 4) {
        kind = ClipCurve::Kind::Number;
        for (const Json& n : v) key.values.push_back(n.get<float>());
      } else {
        throw DataError("unsupported key value in curve '" + curve.property + "'");
      }
      if (curve.keys.empty()) curve.kind = kind;
      else if (kind != curve.kind || key.values.size() != curve.keys.front().values.size())
        throw DataError("keys of curve '" + curve.property + "' mix value kinds");
      key.curve = curve.kind == ClipCurve::Kind::Number ? CurveType::Linear : CurveType::Stepped;
      for (size_t i = 2; i < k.size(); ++i)
        if (k[i].is_string()) key.curve = CurveOf(k[i].get<std::string>());
      maxTime = std::max(maxTime, key.time);
      curve.keys.push_back(std::move(key));
    }
    if (curve.keys.empty()) throw DataError("curve '" + curve.property + "' has no keys");
    std::stable_sort(curve.keys.begin(), curve.keys.end(), [](auto& a, auto& b) { return a.time < b.time; });
    clip.curves.push_back(std::move(curve));
  }
  if (auto s = c.find("skeleton"); s != c.end()) {
    clip.drivesSkeleton = true;
    clip.skeleton.path = s->value("path", "");
    clip.skeleton.animation = s->at("animation").get<std::string>();
    clip.skeleton.loop = s->value("loop", true);
    clip.skeleton.timeScale = s->value("timeScale", 1.0f);
  }
  for (const Json& e : c.value("events", Json::array())) {
    clip.events.emplace_back(e.at("time").get<float>(), e.at("name").get<std::string>());
    maxTime = std::max(maxTime, clip.events.back().first);
  }
  clip.length = c.value("length", maxTime);
  return clip;
}

}  // namespace

int AnimatorController::FindState(const std::string& name) const {
  for (size_t i = 0; i < states_.size(); ++i)
    if (states_[i].name == name) return static_cast<int>(i);
  return -1;
}

float AnimatorController::GetClipLength(const std::string& clipName) const {
  float len = 0;
  for (auto& c : clips_)
    if (c.name == clipName) len = c.length;
  return len;
}

std::shared_ptr<const AnimatorController> AnimatorController::FromJson(const Json& json, const std::string& name,
                                                                      std::string& error) {
  auto ctrl = std::make_shared<AnimatorController>();
  ctrl->name_ = name;
  try {
    for (const Json& p : json.value("parameters", Json::array())) {
      AnimatorParameter param;
      param.name = p.at("name").get<std::string>();
      std::string type = p.value("type", "bool");
      if (type == "bool") param.type = AnimatorParameterType::Bool;
      else if (type == "float") param.type = AnimatorParameterType::Float;
      else if (type == "int") param.type = AnimatorParameterType::Int;
      else if (type == "trigger") param.type = AnimatorParameterType::Trigger;
      else throw DataError("parameter '" + param.name + "' has unknown type '" + type + "'");
      if (auto d = p.find("default"); d != p.end())
        param.defaultValue = d->is_boolean() ? (d->get<bool>() ? 1.0f : 0.0f) : d->get<float>();
      ctrl->parameters_.push_back(param);
    }
    for (const Json& c : json.value("clips", Json::array())) ctrl->clips_.push_back(ParseClip(c));
    auto clipIndex = [&](const std::string& n) {
      int found = -1;
      for (size_t i = 0; i < ctrl->clips_.size(); ++i)
        if (ctrl->clips_[i].name == n) found = static_cast<int>(i);  // the last of the name
      return found;
    };
    for (const Json& s : json.value("states", Json::array())) {
      AnimatorStateDesc st;
      st.name = s.at("name").get<std::string>();
      if (ctrl->FindState(st.name) >= 0) throw DataError("duplicate state '" + st.name + "'");
      std::string clip = s.value("clip", "");
      if (!clip.empty()) {
        st.clip = clipIndex(clip);
        if (st.clip < 0) throw DataError("state '" + st.name + "' names unknown clip '" + clip + "'");
      }
      st.speed = s.value("speed", 1.0f);
      ctrl->states_.push_back(st);
    }
    std::string def = json.value("defaultState", "");
    ctrl->defaultState_ = def.empty() ? (ctrl->states_.empty() ? -1 : 0) : ctrl->FindState(def);
    if (!def.empty() && ctrl->defaultState_ < 0) throw DataError("unknown default state '" + def + "'");
    for (const Json& t : json.value("transitions", Json::array())) {
      AnimatorTransition tr;
      std::string from = t.value("from", "Any");
      tr.from = from == "Any" ? -1 : ctrl->FindState(from);
      if (from != "Any" && tr.from < 0) throw DataError("transition from unknown state '" + from + "'");
      std::string to = t.at("to").get<std::string>();
      tr.to = ctrl->FindState(to);
      if (tr.to < 0) throw DataError("transition to unknown state '" + to + "'");
      tr.hasExitTime = t.value("hasExitTime", false);
      tr.exitTime = t.value("exitTime", 1.0f);
      tr.duration = t.value("duration", 0.0f);
      tr.canTransitionToSelf = t.value("canTransitionToSelf", false);
      for (const Json& c : t.value("conditions", Json::array())) {
        AnimatorCondition cond;
        cond.parameter = c.at("parameter").get<std::string>();
        bool known = false;
        for (auto& p : ctrl->parameters_) known = known || p.name == cond.parameter;
        if (!known) throw DataError("condition on unknown parameter '" + cond.parameter + "'");
        std::string mode = c.value("mode", "if");
        if (mode == "if") cond.mode = AnimatorCondition::Mode::If;
        else if (mode == "ifNot") cond.mode = AnimatorCondition::Mode::IfNot;
        else if (mode == "greater") cond.mode = AnimatorCondition::Mode::Greater;
        else if (mode == "less") cond.mode = AnimatorCondition::Mode::Less;
        else if (mode == "equals") cond.mode = AnimatorCondition::Mode::Equals;
        else if (mode == "notEqual") cond.mode = AnimatorCondition::Mode::NotEqual;
        else throw DataError("unknown condition mode '" + mode + "'");
        cond.threshold = c.value("threshold", 0.0f);
        tr.conditions.push_back(cond);
      }
      if (tr.conditions.empty() && !tr.hasExitTime) throw DataError("a transition needs conditions or an exit time");
      ctrl->transitions_.push_back(std::move(tr));
    }
  } catch (const std::exception& e) {
    error = name + ": " + e.what();
    return nullptr;
  }
  return ctrl;
}

namespace {
struct ControllerCache {
  std::mutex mutex;
  std::unordered_map<std::string, std::shared_ptr<const AnimatorController>> loaded;
};
ControllerCache& Controllers() {
  static ControllerCache c;
  return c;
}
}  // namespace

std::shared_ptr<const AnimatorController> AnimatorController::Load(const std::string& name) {
  auto& cache = Controllers();
  std::lock_guard lock(cache.mutex);
  if (auto it = cache.loaded.find(name); it != cache.loaded.end()) return it->second;
  std::string rel = name;
  if (rel.size() < 5 || rel.compare(rel.size() - 5, 5, ".json") != 0) rel += ".json";
  std::shared_ptr<const AnimatorController> ctrl;
  auto path = Paths::FindAsset("animators/" + rel);
  if (!path) {
    Log::Warning("Animator controller not found: " + name);
  } else {
    std::ifstream in(*path);
    Json json = Json::parse(in, nullptr, false);
    std::string error;
    if (json.is_discarded()) Log::Warning("Animator controller is not valid JSON: " + path->string());
    else if (!(ctrl = FromJson(json, name, error))) Log::Warning("Animator controller rejected: " + error);
  }
  cache.loaded[name] = ctrl;
  return ctrl;
}

void AnimatorController::ClearCache() {
  std::lock_guard lock(Controllers().mutex);
  Controllers().loaded.clear();
}

// ---------------------------------------------------------------- the component

void Animator::SetController(std::shared_ptr<const AnimatorController> c) {
  ctrl_ = std::move(c);
  loadTried_ = true;
  loadedName_ = controller;
  params_.clear();
  if (ctrl_)
    for (auto& p : ctrl_->parameters()) params_.push_back({p.name, p.type, p.defaultValue});
  state_ = -1;
  if (ctrl_ && ctrl_->defaultState() >= 0) Enter(ctrl_->defaultState(), 0);
}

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
  const auto& st = ctrl_->states()[s];
  float len = st.clip >= 0 ? ctrl_->clips()[st.clip].length : 0.0f;
  Enter(s, std::max(0.0f, normalizedTime) * len);
}

std::string Animator::currentStateName() const {
  if (!ctrl_ || state_ < 0) return {};
  return ctrl_->states()[state_].name;
}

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
      bool compatible = p.type == type || (type == AnimatorParameterType::Int && p.type == AnimatorParameterType::Float) ||
                        (type == AnimatorParameterType::Float && p.type == AnimatorParameterType::Int);
      if (compatible) return &p;
      Log::Warning("Animator parameter '" + name + "' has another type");
      return nullptr;
    }
  Log::Warning("Animator parameter '" + name + "' does not exist" + (ctrl_ ? " in " + ctrl_->name() : std::string()));
  return nullptr;
}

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
  size_t i = 0;
  while (i + 1 < keys.size() && keys[i + 1].time <= t) ++i;
  return i;
}

std::vector<float> SampleNumbers(const ClipCurve& c, float t) {
  const auto& keys = c.keys;
  if (t <= keys.front().time) return keys.front().values;
  if (t >= keys.back().time) return keys.back().values;
  size_t i = KeyBefore(keys, t);
  const ClipKey& a = keys[i];
  const ClipKey& b = keys[i + 1];
  float span = b.time - a.time;
  float u = EaseKey(span > 0 ? (t - a.time) / span : 1.0f, a.curve);
  std::vector<float> out(a.values.size());
  for (size_t k = 0; k < out.size(); ++k) out[k] = a.values[k] + (b.values[k] - a.values[k]) * u;
  return out;
}

bool WriteField(Component* comp, const std::string& field, const Json& value) {
  const TypeInfo* info = comp->typeInfo();
  if (!info) return false;
  const FieldDesc* fd = info->FindField(field);
  if (!fd) return false;
  std::vector<std::string> errors;
  ReadContext ctx("animator", &errors);
  return fd->read(info->cast(comp), value, ctx);
}

bool ReadColorField(Component* comp, Color& out) {
  const TypeInfo* info = comp->typeInfo();
  const FieldDesc* fd = info ? info->FindField("color") : nullptr;
  if (!fd) return false;
  Json v = fd->write(info->cast(comp));
  if (!v.is_array() || v.size() < 3) return false;
  out = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v.size() > 3 ? v[3].get<float>() : 1.0f};
  return true;
}

void SetAlphaOn(Component* comp, float a) {
  if (auto* ct = dynamic_cast<ColorTarget*>(comp)) return ct->SetAlpha(a);
  if (auto* at = dynamic_cast<AlphaTarget*>(comp)) return at->SetAlpha(a);
  if (auto* ft = dynamic_cast<FloatPropertyTarget*>(comp); ft && ft->SetAnimatedFloat("alpha", a)) return;
  if (WriteField(comp, "alpha", a)) return;
  Color c;
  if (ReadColorField(comp, c)) {
    c.a = a;
    WriteField(comp, "color", Json::array({c.r, c.g, c.b, c.a}));
  }
}

void SetColorOn(Component* comp, const std::vector<float>& v) {
  Color c{v[0], v.size() > 1 ? v[1] : 1.0f, v.size() > 2 ? v[2] : 1.0f, v.size() > 3 ? v[3] : 1.0f};
  if (auto* ct = dynamic_cast<ColorTarget*>(comp)) return ct->SetColor(c);
  WriteField(comp, "color", Json::array({c.r, c.g, c.b, c.a}));
}

void ApplyObjectProperty(Object* o, const std::string& prop, const std::vector<float>& v) {
  Transform& t = o->transform();
  if (prop == "localPosition") {
    Vec3 p = t.localPosition();
    p.x = v[0];
    if (v.size() > 1) p.y = v[1];
    if (v.size() > 2) p.z = v[2];
    t.SetLocalPosition(p);
  } else if (prop == "localPosition.x" || prop == "localPosition.y" || prop == "localPosition.z") {
    Vec3 p = t.localPosition();
    (prop.back() == 'x' ? p.x : prop.back() == 'y' ? p.y : p.z) = v[0];
    t.SetLocalPosition(p);
  } else if (prop == "localScale") {
    Vec3 s = t.localScale();
    s.x = v[0];
    s.y = v.size() > 1 ? v[1] : v[0];
    if (v.size() > 2) s.z = v[2];
    t.SetLocalScale(s);
  } else if (prop == "localScale.x" || prop == "localScale.y") {
    Vec3 s = t.localScale();
    (prop.back() == 'x' ? s.x : s.y) = v[0];
    t.SetLocalScale(s);
  } else if (prop == "localRotation") {
    t.SetLocalRotation(v[0]);
  }
}

}  // namespace

void Animator::Enter(int state, float time) {
  state_ = state;
  stateTime_ = time;
  lastText_.clear();
  const auto& st = ctrl_->states()[state];
  if (st.clip >= 0) {
    const AnimationClip& clip = ctrl_->clips()[st.clip];
    lastText_.assign(clip.curves.size(), std::string("\x01"));  // nothing written yet
    if (clip.drivesSkeleton && object()) {
      if (Object* o = ResolvePath(object(), clip.skeleton.path))
        if (auto* skel = o->GetComponent<SkeletonAnimation>()) {
          TrackEntry e = skel->SetAnimation(0, clip.skeleton.animation, clip.skeleton.loop);
          e.SetTimeScale(clip.skeleton.timeScale);
        }
    }
  }
  Evaluate(-1);
}

void Animator::Evaluate(float previousTime) {
  if (!ctrl_ || state_ < 0 || !object()) return;
  const auto& st = ctrl_->states()[state_];
  if (st.clip < 0) return;
  const AnimationClip& clip = ctrl_->clips()[st.clip];
  float t = stateTime_;
  if (clip.length > 0) t = clip.loop ? std::fmod(stateTime_, clip.length) : std::min(stateTime_, clip.length);
  Ref<Animator> self(this);
  for (size_t i = 0; i < clip.curves.size() && self; ++i) {
    const ClipCurve& c = clip.curves[i];
    Object* target = ResolvePath(object(), c.path);
    if (!target) continue;
    if (c.component.empty()) {
      if (c.property == "active") {
        const ClipKey& k = c.keys[KeyBefore(c.keys, t)];
        bool on = c.kind == ClipCurve::Kind::Bool ? k.flag : (!k.values.empty() && k.values[0] != 0);
        if (target->activeSelf() != on) target->SetActive(on);
      } else if (c.kind == ClipCurve::Kind::Number) {
        ApplyObjectProperty(target, c.property, SampleNumbers(c, t));
      }
      continue;
    }
    Component* comp = FindComponentByName(target, c.component);
    if (!comp) continue;
    switch (c.kind) {
      case ClipCurve::Kind::Number: {
        std::vector<float> v = SampleNumbers(c, t);
        if (c.property == "alpha") SetAlphaOn(comp, v[0]);
        else if (c.property == "color") SetColorOn(comp, v);
        else if (auto* ft = dynamic_cast<FloatPropertyTarget*>(comp); v.size() == 1 && ft && ft->SetAnimatedFloat(c.property, v[0])) {
        } else if (v.size() == 1) WriteField(comp, c.property, v[0]);
        else WriteField(comp, c.property, Json(v));
        break;
      }
      case ClipCurve::Kind::Bool:
        WriteField(comp, c.property, c.keys[KeyBefore(c.keys, t)].flag);
        break;
      case ClipCurve::Kind::String: {
        const std::string& text = c.keys[KeyBefore(c.keys, t)].text;
        if (i < lastText_.size() && lastText_[i] == text) break;
        if (i < lastText_.size()) lastText_[i] = text;
        WriteField(comp, c.property, text);
        break;
      }
    }
  }
  // Clip events crossed since the previous evaluation (not on entry).
  if (previousTime < 0 || clip.events.empty() || !self || clip.length <= 0) return;
  auto fireBetween = [&](float a, float b) {
    for (auto& [time, name] : clip.events)
      if (time > a && time <= b) {
        auto handlers = eventHandlers_;
        for (auto& h : handlers)
          if (self) h(name);
      }
  };
  if (!clip.loop) {
    fireBetween(std::min(previousTime, clip.length), std::min(stateTime_, clip.length));
    return;
  }
  long k0 = static_cast<long>(std::floor(previousTime / clip.length));
  long k1 = static_cast<long>(std::floor(stateTime_ / clip.length));
  for (long k = k0; k <= k1 && k < k0 + 1000; ++k) {
    float base = clip.length * static_cast<float>(k);
    fireBetween(k == k0 ? previousTime - base : -1.0f, std::min(stateTime_ - base, clip.length));
  }
}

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
  Evaluate(before);
  // A chain of transitions whose conditions all hold settles within one update, boundedly.
  for (int hops = 0; self && hops < 8 && CheckTransitions(); ++hops) {
  }
}

STORYBET_REGISTER_COMPONENT(engine::Animator, "Animator")

}  // namespace engine
