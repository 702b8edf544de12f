/*
 * Runs the open and close cycle of a popup. Show and Hide set the state, start the clip and hand
 * the matching end call to AfterAnimation, which times it by the clip's length and not by a signal
 * from the animator.
 */
#include "game/ui/PopupBase.h"

#include "engine/core/Object.h"
#include "engine/tween/Tweens.h"

STORYBET_REGISTER_COMPONENT(PopupBase, "PopupBase")

void PopupBase::OnCreate() { SetListedActive(false); }

void PopupBase::Show() {
  isClosing_ = false;
  isOpenning = true;
  SetListedActive(true);
  if (animator) animator->Play("Show");
  AfterAnimation(AnimationLength("Show"), &PopupBase::CallShowed);
}

void PopupBase::Hide() {
  // Set before the animation starts, so answers are refused while the popup is still visible.
  isClosing_ = true;
  if (animator) animator->Play("Hide");
  AfterAnimation(AnimationLength("Hide"), &PopupBase::CallHided);
}

void PopupBase::CallShowed() {}

void PopupBase::CallHided() {
  isOpenning = false;
  SetListedActive(false);
}

float PopupBase::AnimationLength(const std::string& name) { return AnimationLength(name, animator.get()); }

float PopupBase::AnimationLength(const std::string& name, engine::Animator* anim) {
  // Length 0 lets a popup without an animator still reach its end call.
  if (!anim) return 0;
  const engine::AnimatorController* ctrl = anim->runtimeController();
  return ctrl ? ctrl->GetClipLength(name) : 0.0f;
}

void PopupBase::AfterAnimation(float seconds, void (PopupBase::*then)()) {
  const bool unscaled = animator && animator->updateModeValue() == engine::AnimatorUpdateMode::UnscaledTime;
  engine::Sequence s = engine::Tweens::Sequence(*this);
  s.AppendInterval(seconds);
  s.AppendCallback([this, then] { (this->*then)(); });  // virtual through the member pointer
  s.SetUpdate(unscaled);
}

void PopupBase::SetListedActive(bool active) {
  for (auto& o : objectsDisableOnStart)
    if (o) o->SetActive(active);
}
