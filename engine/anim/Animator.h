#pragma once
// State-machine animator: plays an AnimatorController (AnimatorController.h, the file format) on
// the object it is on.
//
// Transitions are checked after each update, "Any" ones first, then the current state's, in file
// order; the first whose conditions all hold (and whose exit time, in normalised state time, has
// passed when it has one) is taken at once; triggers it tests are consumed. Clips switch without
// blending; a driven skeleton mixes by its data. A transition to the current state is taken only
// from "Any" with "canTransitionToSelf": true.
//
// The objects and components a clip's curves drive are looked up when its state is entered and
// kept; one that is destroyed, or was missing, is looked up again at the next update.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace engine {

class AlphaTarget;
class ColorTarget;
class FloatPropertyTarget;

enum class AnimatorUpdateMode { Normal, UnscaledTime };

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
  /// What one curve of the current clip drives, looked up at its first evaluation; the interface
  /// pointers are those of `component` and used only while it lives.
  struct CurveBinding {
    Ref<Object> target;
    Ref<Component> component;
    ColorTarget* color = nullptr;
    AlphaTarget* alpha = nullptr;
    FloatPropertyTarget* floats = nullptr;
    void* fields = nullptr;                 // the component as its registered type
    const FieldDesc* field = nullptr;       // the curve's property as a registered field
    const FieldDesc* colorField = nullptr;  // "color", for an alpha with no other way in
    std::string lastText = "\x01";          // string curves: the last text written ("\x01": none)
  };
  void Bind(CurveBinding& b, const ClipCurve& c);
  void SetAlphaOn(const CurveBinding& b, float a);
  void WriteColor(const FieldDesc* field, void* self, const Color& c);

  std::vector<CurveBinding> bindings_;  // per curve of the current clip
  unsigned entered_ = 0;                // states entered so far
  Json colorValue_;                     // reused by colour writes through a field
  std::vector<std::function<void(const std::string&)>> eventHandlers_;
};

}  // namespace engine
