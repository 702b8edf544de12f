#pragma once
// The data of a state-machine animator: parameters, named states playing clips, and transitions
// on conditions, read once per file and shared by every Animator (Animator.h) that plays it.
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
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/SkeletonData.h"

namespace engine {

enum class AnimatorParameterType { Bool, Float, Int, Trigger };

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

/// What a curve writes, told from its component and property once when the file is read.
enum class CurveTarget {
  Active, LocalPosition, LocalPositionX, LocalPositionY, LocalPositionZ, LocalScale, LocalScaleX, LocalScaleY,
  LocalRotation,
  ObjectOther,  // any other property of the object itself: nothing is written
  Alpha, Color,
  Field,        // any other property of the component: a registered field or a FloatPropertyTarget name
};

struct ClipCurve {
  enum class Kind { Number, Bool, String };
  std::string path;
  std::string component;
  std::string property;
  Kind kind = Kind::Number;
  CurveTarget target = CurveTarget::Field;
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

}  // namespace engine
