/*
 * Binds a pooled choice button to a character and moves it along after each frame's updates.
 * SetValueButtonSelect stores the target and starts a watch, which hands the button back through
 * ButtonSelectManager once the target is gone or inactive. Show and Hide control touches and the
 * arrow without changing the pick; SetSelected changes the pick.
 */
#include "game/core/ButtonSelect.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "game/core/ButtonSelectManager.h"

STORYBET_REGISTER_COMPONENT(ButtonSelect, "ButtonSelect")

void ButtonSelect::OnCreate() {
  if (buttonSelect) imageRaycast = engine::Ref<engine::Image>(buttonSelect->object()->GetComponent<engine::Image>());
  if (imageRaycast) {
    // Only alpha changes, so the scene's tint is kept.
    engine::Color c = imageRaycast->color;
    c.a = isShowButtonImage ? 0.3f : 0.0f;
    imageRaycast->color = c;
  }
  if (arrow) arrowAnimator = engine::Ref<engine::Animator>(arrow->GetComponent<engine::Animator>());
}

void ButtonSelect::OnStart() {
  SetSelected(false);
  SetTouchable(false);
}

void ButtonSelect::OnLateUpdate() {
  if (!targetFollow) return;
  transform().SetPosition(targetFollow->transform().position());
}

void ButtonSelect::OnDisable() {
  Hide();
  targetFollow.reset();
  // Listeners belong to the stage that added them; left in place, they would also fire for the
  // button's next user.
  if (buttonSelect) buttonSelect->onClick.RemoveAllListeners();
}

void ButtonSelect::SetTouchable(bool on) {
  if (imageRaycast) imageRaycast->raycastTarget = on;
}

void ButtonSelect::SetValueButtonSelect(int ownerId, engine::Object* follow, bool correct, float width, float height,
                                        float spaceArrow) {
  targetFollow = engine::Ref<engine::Object>(follow);
  id = ownerId;
  isCorrect = correct;
  // A pick belongs to one character of one level: a new binding starts unpicked.
  SetSelected(false);
  SetSizeButton(width, height);
  if (arrow) {
    const engine::Vec3 p = transform().position();
    // Only the height is offset: with the button at y 2 and spaceArrow 1.5, the arrow sits at y
    // 3.5.
    arrow->transform().SetPosition({p.x, p.y + spaceArrow, p.z});
  }
  // The target is stored before this watch starts, because an empty target counts as gone.
  StartRoutine(DisableWithTarget());
}

void ButtonSelect::SetSizeButton(float width, float height) {
  if (!buttonSelect) return;
  if (auto* rect = buttonSelect->object()->GetComponent<engine::RectTransform>()) rect->SetSize({width, height});
}

void ButtonSelect::Show() {
  if (arrow) arrow->SetActive(true);
  if (arrowAnimator) arrowAnimator->SetBool("isSelected", false);
  SetTouchable(true);
}

void ButtonSelect::Hide() {
  if (arrowAnimator) arrowAnimator->SetBool("isSelected", false);
  if (arrow) arrow->SetActive(false);
  SetTouchable(false);
}

void ButtonSelect::SetSelected(bool selected) {
  isSelected = selected;
  if (arrow) arrow->SetActive(selected);
  // Deselecting only hides the arrow; Show and Hide are what reset the animator's bool.
  if (selected && arrowAnimator) arrowAnimator->SetBool("isSelected", true);
}

engine::Routine ButtonSelect::DisableWithTarget() {
  auto gone = [this] { return !targetFollow || !targetFollow->activeInHierarchy(); };
  co_await engine::WaitUntil(gone);
  if (ButtonSelectManager* manager = ButtonSelectManager::Instance()) manager->ReturnToPool(this);
}
