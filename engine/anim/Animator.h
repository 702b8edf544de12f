#pragma once
// State-machine animator: named states playing clips, parameters, and transitions on conditions.
//
// Controller files live in assets/animators/<name>.json:
//   { "parameters": [ {"name": "isShow", "type": "bool" | "float" | "int" | "trigger", "default": 0} ],
//     "defaultState": "Idle",                       // else the first state
//     "states": [ {"name": "Show", "clip": "Show", "speed": 1} ],   // a state without clip holds still
//     "transitions": [ {"from": "Hide" | "Any", "to": "Show",
//                       "conditions": [ {"parameter": "isShow", "mode": "if" | "ifNot" | "greater" |
//                                        "less" | "equals" | "notEqual", "threshold": 0} ],
//                       "hasExitTime": false, "exitTime": 1, "duration": 0} ],
//     "clips": [ {"name": "Show", "length": 0.25, "loop": false,
//                 "curves": [ {"path": "Panel", "component": "CanvasGroup", "property": "alpha",
//                              "keys": [[0, 0], [0.25, 1, "smooth"]]} ],   // or [t, [x, y, z]] / [t, x, y, z]
//                 "skeleton": {"path": "", "animation": "Run", "loop": true, "timeScale": 1},
//                 "events": [ {"time": 0.25, "name": "Shown"} ] } ] }
//
// A curve's "path" names a descendant of the animator's object ("" = the object itself, "/"
// separates levels). Without "component" the property is the object's own: "localPosition",
// "localPosition.x|y|z", "localScale", "localScale.x|y", "localRotation" or "active". With a
// component (its registered type name) the property is "color", "alpha", or the name of any other
// float, vector, colour, bool or string field; colour and alpha go through ColorTarget /
// AlphaTarget / FloatPropertyTarget when the component implements them (ColorTarget.h), else
// through its registered "color" / "alpha" field. Numbers interpolate (per key: "linear" by
// default, "smooth", "stepped"); strings and bools step. "skeleton" makes the state play that
// animation on track 0 of the SkeletonAnimation at the path when entered.
//
// Transitions are checked after each update, "Any" ones first, then the current state's, in file
// order; the first whose conditions all hold (and whose exit time, in normalised state time, has
// passed when it has one) is taken at once; triggers it tests are consumed. Clips switch without
// blending; a driven skeleton mixes by its data. A transition to the current state is taken only
// from "Any" with "canTransitionToSelf": true.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/SkeletonData.h"
#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace engine {

enum class AnimatorParameterType { Bool, Float, Int, Trigger };
enum class AnimatorUpdateMode { Normal, UnscaledTime };

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Bool;
  float defaultValue = 0;
};

struct ClipKey {
  float time = 0;
  std::vector<float> values;  // numbers (1..4)
  std::string text;           // string keys
  bool flag = false;          // bool keys
  CurveType curve = CurveType::Linear;
};

struct ClipCurve {
  enum class Kind { Number, Bool, String };
  std::string path;
  std::string component;
  std::string property;
  Kind kind = Kind::Number;
  std::vector<ClipKey> keys;
};

struct ClipSkeletonDrive {
  std::string path;
  std::string animation;
  bool loop = true;
  float timeScale = 1;
};

struct AnimationClip {
  std::string name;
  float length = 0;
  bool loop = false;
  std::vector<ClipCurve> curves;
  bool drivesSkeleton = false;
  ClipSkeletonDrive skeleton;
  std::vector<std::pair<float, std::string>> events;
};

struct AnimatorStateDesc {
  std::string name;
  int clip = -1;
  float speed = 1;
};

struct AnimatorCondition {
  enum class Mode { If, IfNot, Greater, Less, Equals, NotEqual };
  std::string parameter;
  Mode mode = Mode::If;
  float threshold = 0;
};

struct AnimatorTransition {
  int from = -1;  // -1: any state
  int to = 0;
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 1;
  float duration = 0;
  bool canTransitionToSelf = false;
};

class AnimatorController {
 public:
  static std::shared_ptr<const AnimatorController> FromJson(const nlohmann::json& json, const std::string& name,
                                                            std::string& error);
  /// assets/animators/<name>.json, loaded once and shared; null (logged) when missing or broken.
  static std::shared_ptr<const AnimatorController> Load(const std::string& name);
  static void ClearCache();

  const std::string& name() const { return name_; }
  const std::vector<AnimatorParameter>& parameters() const { return parameters_; }
  const std::vector<AnimatorStateDesc>& states() const { return states_; }
  const std::vector<AnimatorTransition>& transitions() const { return transitions_; }
  const std::vector<AnimationClip>& clips() const { return clips_; }
  int defaultState() const { return defaultState_; }
  int FindState(const std::string& name) const;
  /// Length of the last clip with this name; 0 when there is none.
  float GetClipLength(const std::string& clipName) const;

 private:
  std::string name_;
  std::vector<AnimatorParameter> parameters_;
  std::vector<AnimatorStateDesc> states_;
  std::vector<AnimatorTransition> transitions_;
  std::vector<AnimationClip> clips_;
  int defaultState_ = -1;
};

class Animator : public Component {
 public:
  std::string controller;
  std::string updateMode = "Normal";  // "Normal" (game time) or "UnscaledTime"
  float speed = 1;

  template <class Self>
  static void DescribeFields(FieldList<Self>& f) {
    f.Add("controller", &Animator::controller);
    f.Add("updateMode", &Animator::updateMode, CheckUpdateMode);
    f.Add("speed", &Animator::speed);
  }

  /// Uses a controller built in code instead of the file named by `controller`.
  void SetController(std::shared_ptr<const AnimatorController> c);
  const AnimatorController* runtimeController();

  AnimatorUpdateMode updateModeValue() const;
  /// Why a file's update mode is refused: a misspelt one would silently mean game time.
  static std::string CheckUpdateMode(const std::string& mode);
  void SetUpdateMode(AnimatorUpdateMode mode) {
    updateMode = mode == AnimatorUpdateMode::UnscaledTime ? "UnscaledTime" : "Normal";
  }

  /// Enters the state from `normalizedTime` of its clip (restarting it when it already plays) and
  /// applies its first pose at once. An unknown state logs and changes nothing.
  void Play(const std::string& stateName, int layer = 0, float normalizedTime = 0);
  float GetClipLength(const std::string& clipName);

  void SetBool(const std::string& name, bool value);
  bool GetBool(const std::string& name) const;
  void SetFloat(const std::string& name, float value);
  float GetFloat(const std::string& name) const;
  void SetInteger(const std::string& name, int value);
  int GetInteger(const std::string& name) const;
  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  bool HasParameter(const std::string& name) const;

  /// "" when no state plays.
  std::string currentStateName() const;
  bool IsInState(const std::string& name) const { return currentStateName() == name; }
  /// Seconds into the current state's clip (speeds applied) and that over the clip length.
  float stateTime() const { return stateTime_; }
  float normalizedTime() const;

  /// Clip events ("events" in a clip) of the playing state, by name.
  void OnClipEvent(std::function<void(const std::string&)> handler) { eventHandlers_.push_back(std::move(handler)); }

  /// Advances by `delta` seconds of the update mode's clock; the animation system calls it.
  void Update(float delta);

  void OnCreate() override;
  void OnEnable() override;

 private:
  struct ParamValue {
    std::string name;
    AnimatorParameterType type;
    float value = 0;
  };
  void EnsureLoaded();
  ParamValue* FindParam(const std::string& name, AnimatorParameterType type);
  const ParamValue* FindParam(const std::string& name) const;
  void Enter(int state, float time);
  void Evaluate(float previousTime);
  bool CheckTransitions();
  bool ConditionsHold(const AnimatorTransition& t) const;

  std::shared_ptr<const AnimatorController> ctrl_;
  bool loadTried_ = false;
  std::string loadedName_;
  std::vector<ParamValue> params_;
  int state_ = -1;
  float stateTime_ = 0;
  std::vector<std::string> lastText_;  // per curve of the current clip: last string written
  std::vector<std::function<void(const std::string&)>> eventHandlers_;
};

}  // namespace engine
