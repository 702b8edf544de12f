#pragma once
// Base of every panel and popup: shows and hides itself through a state-machine animator and tells
// the subclass when the show or hide animation has ended.
//
// The popup's own object stays active (so its hooks run from start-up); what the player sees are
// the objects of `objectsDisableOnStart`, active only while the popup is open. Show and Hide play
// the animator's "Show" / "Hide" state and call CallShowed / CallHided once the clip's length has
// passed, on the same clock as the animator (real time for an animator on unscaled time, so such a
// popup opens and closes while the game is stopped). Neither call guards against being repeated:
// each restarts the animation and schedules one more CallShowed or CallHided.
//
// Answer buttons of subclasses go through AcceptsAnswer(): from the moment Hide begins until the
// next Show they are ignored, so one answer closes the popup and reports itself once.
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"

class PopupBase : public engine::Component {
 public:
  /// Active only while the popup is open (from Show until the hide animation has ended).
  std::vector<engine::Ref<engine::Object>> objectsDisableOnStart;
  /// Plays the states "Show" and "Hide".
  engine::Ref<engine::Animator> animator;
  /// True from Show until the hide animation has ended (opening, open and closing alike).
  bool isOpenning = false;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    f.Add("objectsDisableOnStart", &PopupBase::objectsDisableOnStart);
    f.Add("animator", &PopupBase::animator);
    f.Add("isOpenning", &PopupBase::isOpenning);
  }

  /// Deactivates every object of objectsDisableOnStart.
  void OnCreate() override;

  /// Opens: isOpenning, the listed objects on, "Show" played, CallShowed after its clip length.
  virtual void Show();
  /// Closes: "Hide" played, CallHided after its clip length; isOpenning stays true until then.
  virtual void Hide();
  /// The show animation has ended. Nothing in the base.
  virtual void CallShowed();
  /// The hide animation has ended: isOpenning false, the listed objects off.
  virtual void CallHided();
  /// AnimationLength(name, animator).
  virtual float AnimationLength(const std::string& name);
  /// Seconds of the clip called `name` in the animator's controller (the last of that name counts);
  /// 0 when there is no such clip, no controller or no animator.
  virtual float AnimationLength(const std::string& name, engine::Animator* anim);

  /// False from the moment Hide began until the popup is shown again: answer buttons do nothing then.
  bool AcceptsAnswer() const { return !isClosing_; }

 private:
  /// A sequence waiting `seconds` on the animator's clock, then running `then` on this popup.
  void AfterAnimation(float seconds, void (PopupBase::*then)());
  void SetListedActive(bool active);

  bool isClosing_ = false;
};
