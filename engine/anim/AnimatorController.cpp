/*
 * Turns controller JSON into the immutable data that animators share. Load looks a name up in a
 * process-wide cache under a mutex and on a miss reads the asset and passes it to FromJson. That
 * builds parameters, clips, states and transitions in this order, since later parts refer to
 * earlier ones by name and are stored as indices. Bad data throws inside the parser and comes out
 * as a null controller with an error text, so a partly read controller is never returned.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <unordered_map>

#include "engine/io/Log.h"
#include "engine/io/Paths.h"

namespace engine {

using Json = nlohmann::json;

namespace {

// Thrown for content that is valid JSON but breaks the format. FromJson catches it together with
// the JSON library's own exceptions, so neither leaves this file's parsing.
struct DataError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Names are case-sensitive, and an unknown one rejects the whole controller.
CurveType CurveOf(const std::string& s) {
  if (s == "linear") return CurveType::Linear;
  if (s == "smooth") return CurveType::Smooth;
  if (s == "stepped") return CurveType::Stepped;
  throw DataError("unknown curve '" + s + "'");
}

// Resolves the property name once at load, so evaluation switches on an enum instead of comparing
// strings. With a component named, names other than alpha and color go to a field of that
// component; without one, an unknown name becomes ObjectOther, which the animator ignores.
CurveTarget TargetOf(const ClipCurve& c) {
  const std::string& p = c.property;
  if (!c.component.empty()) return p == "alpha" ? CurveTarget::Alpha : p == "color" ? CurveTarget::Color : CurveTarget::Field;
  if (p == "active") return CurveTarget::Active;
  if (p == "localPosition") return CurveTarget::LocalPosition;
  if (p == "localPosition.x") return CurveTarget::LocalPositionX;
  if (p == "localPosition.y") return CurveTarget::LocalPositionY;
  if (p == "localPosition.z") return CurveTarget::LocalPositionZ;
  if (p == "localScale") return CurveTarget::LocalScale;
  if (p == "localScale.x") return CurveTarget::LocalScaleX;
  if (p == "localScale.y") return CurveTarget::LocalScaleY;
  if (p == "localRotation") return CurveTarget::LocalRotation;
  return CurveTarget::ObjectOther;
}

// Builds one clip and establishes what sampling relies on: every curve has at least one key, keys
// are sorted by time, and all keys of a curve share one kind and number of values.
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
        // [0.5, 1, 2, 3, "smooth"] yields the values 1, 2, 3; reading stops at the first entry
        // that isn't a number or after four numbers.
        for (size_t i = 1; i < k.size() && k[i].is_number() && key.values.size() < 4; ++i) key.values.push_back(k[i].get<float>());
      } else if (v.is_array() && !v.empty() && v.size() <= 4) {
        kind = ClipCurve::Kind::Number;
        for (const Json& n : v) key.values.push_back(n.get<float>());
      } else {
        throw DataError("unsupported key value in curve '" + curve.property + "'");
      }
      // The first key fixes the kind for the curve. The equal value count matters because sampling
      // indexes the next key's values by the count of the earlier one.
      if (curve.keys.empty()) curve.kind = kind;
      else if (kind != curve.kind || key.values.size() != curve.keys.front().values.size())
        throw DataError("keys of curve '" + curve.property + "' mix value kinds");
      // Numbers blend unless told otherwise; flags and texts can't be blended.
      key.curve = curve.kind == ClipCurve::Kind::Number ? CurveType::Linear : CurveType::Stepped;
      // Starts at 2 because entry 1 is the value, which in a string curve is itself a string. For
      // flat keys this passes over the remaining numbers to the curve name.
      for (size_t i = 2; i < k.size(); ++i)
        if (k[i].is_string()) key.curve = CurveOf(k[i].get<std::string>());
      maxTime = std::max(maxTime, key.time);
      curve.keys.push_back(std::move(key));
    }
    if (curve.keys.empty()) throw DataError("curve '" + curve.property + "' has no keys");
    curve.target = TargetOf(curve);
    // Stable, so keys at the same time keep their file order and make a jump: with values 5 then 9
    // both at 1 s, the curve runs towards 5 before 1 s and continues from 9.
    std::stable_sort(curve.keys.begin(), curve.keys.end(), [](auto& a, auto& b) { return a.time < b.time; });
    clip.curves.push_back(std::move(curve));
  }
  if (auto s = c.find("skeleton"); s != c.end()) {
    clip.drivesSkeleton = true;
    clip.skeleton.path = s->value("path", "");
    clip.skeleton.animation = s->at("animation").get<std::string>();
    // Looping is the default here, unlike for the clip itself: the skeleton's animation can go on
    // after the clip's own curves have ended.
    clip.skeleton.loop = s->value("loop", true);
    clip.skeleton.timeScale = s->value("timeScale", 1.0f);
  }
  for (const Json& e : c.value("events", Json::array())) {
    clip.events.emplace_back(e.at("time").get<float>(), e.at("name").get<std::string>());
    // Events extend the clip too: with the last key at 1.5 s and an event at 2 s, the length
    // becomes 2 s unless the file gives one.
    maxTime = std::max(maxTime, clip.events.back().first);
  }
  clip.length = c.value("length", maxTime);
  return clip;
}

}  // namespace

// The returned index is what transitions and the animator store, so the order of states_ must not
// change after loading. An unknown name gives -1.
int AnimatorController::FindState(const std::string& name) const {
  for (size_t i = 0; i < states_.size(); ++i)
    if (states_[i].name == name) return static_cast<int>(i);
  return -1;
}

float AnimatorController::GetClipLength(const std::string& clipName) const {
  float len = 0;
  // Runs on without stopping so that the last clip of a name wins, the same one clipIndex gives to
  // a state. An unknown name gives 0.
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
      // Checked before the state is added, so the search only sees earlier states. Names must be
      // unique because transitions and Play look states up by name.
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
    // Without a name the first state is the default; with no states at all it is -1 and the
    // animator stays idle.
    ctrl->defaultState_ = def.empty() ? (ctrl->states_.empty() ? -1 : 0) : ctrl->FindState(def);
    if (!def.empty() && ctrl->defaultState_ < 0) throw DataError("unknown default state '" + def + "'");
    for (const Json& t : json.value("transitions", Json::array())) {
      AnimatorTransition tr;
      std::string from = t.value("from", "Any");
      // -1 stands for "Any", also when "from" is left out. A state actually named "Any" can't be
      // given as a source.
      tr.from = from == "Any" ? -1 : ctrl->FindState(from);
      if (from != "Any" && tr.from < 0) throw DataError("transition from unknown state '" + from + "'");
      std::string to = t.at("to").get<std::string>();
      tr.to = ctrl->FindState(to);
      if (tr.to < 0) throw DataError("transition to unknown state '" + to + "'");
      tr.hasExitTime = t.value("hasExitTime", false);
      // In clip lengths, so the default of 1 means after one full play.
      tr.exitTime = t.value("exitTime", 1.0f);
      tr.duration = t.value("duration", 0.0f);
      tr.canTransitionToSelf = t.value("canTransitionToSelf", false);
      for (const Json& c : t.value("conditions", Json::array())) {
        AnimatorCondition cond;
        cond.parameter = c.at("parameter").get<std::string>();
        bool known = false;
        for (auto& p : ctrl->parameters_) known = known || p.name == cond.parameter;
        // Refused at load, because at run time a condition on an unknown parameter would just
        // never hold.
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
      // With neither, the transition would hold at every check and its source state would be left
      // as soon as it was entered.
      if (tr.conditions.empty() && !tr.hasExitTime) throw DataError("a transition needs conditions or an exit time");
      ctrl->transitions_.push_back(std::move(tr));
    }
  } catch (const std::exception& e) {
    // Prefixed with the controller's name so the log tells which file is at fault.
    error = name + ": " + e.what();
    return nullptr;
  }
  return ctrl;
}

namespace {
// Maps the requested name to its controller; a null entry records a load that failed. The mutex
// guards the map.
struct ControllerCache {
  std::mutex mutex;
  std::unordered_map<std::string, std::shared_ptr<const AnimatorController>> loaded;
};
// A function-local static is created on first use, and C++ makes that creation thread-safe.
ControllerCache& Controllers() {
  static ControllerCache c;
  return c;
}
}  // namespace

std::shared_ptr<const AnimatorController> AnimatorController::Load(const std::string& name) {
  auto& cache = Controllers();
  // Held through reading and parsing, so two threads asking for the same name don't both load it.
  // The cost is that other loads wait meanwhile.
  std::lock_guard lock(cache.mutex);
  if (auto it = cache.loaded.find(name); it != cache.loaded.end()) return it->second;
  std::string rel = name;
  // The size test comes first because size() - 5 would wrap around for shorter names. "hero" and
  // "hero.json" reach the same file but are cached as separate entries.
  if (rel.size() < 5 || rel.compare(rel.size() - 5, 5, ".json") != 0) rel += ".json";
  std::shared_ptr<const AnimatorController> ctrl;
  auto path = Paths::FindAsset("animators/" + rel);
  if (!path) {
    Log::Warning("Animator controller not found: " + name);
  } else {
    std::ifstream in(*path);
    // With exceptions switched off, a syntax error gives a discarded value, which is tested below.
    Json json = Json::parse(in, nullptr, false);
    std::string error;
    if (json.is_discarded()) Log::Warning("Animator controller is not valid JSON: " + path->string());
    else if (!(ctrl = FromJson(json, name, error))) Log::Warning("Animator controller rejected: " + error);
  }
  // Failures are stored as null too, so a missing or bad file is searched for and logged once, not
  // on every request, until ClearCache.
  cache.loaded[name] = ctrl;
  return ctrl;
}

// Animators holding a controller keep it alive through their shared pointer; only later Load calls
// read the files again.
void AnimatorController::ClearCache() {
  std::lock_guard lock(Controllers().mutex);
  Controllers().loaded.clear();
}

}  // namespace engine
