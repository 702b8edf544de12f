/*
 * Polls the first touch on each update and, in the frame it begins, moves the ripple there and
 * plays it. The camera taken at creation turns screen positions into world ones.
 */
#include "game/core/TouchEffect.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/core/Registry.h"
#include "game/core/InputWrapper/Input.h"

STORYBET_REGISTER_COMPONENT(TouchEffect, "TouchEffect")

void TouchEffect::OnCreate() { cameraGame = engine::Ref<engine::Camera>(engine::Camera::main()); }

void TouchEffect::OnUpdate() {
  if (InputWrapper::Input::touchCount() <= 0) return;
  engine::Touch touch = InputWrapper::Input::GetTouch(0);
  if (touch.phase != engine::TouchPhase::Began) return;
  if (!cameraGame || !animatorCircleEffect) return;
  engine::Vec3 p = cameraGame->ScreenToWorldPoint({touch.position.x, touch.position.y, 0});
  engine::Object* ripple = animatorCircleEffect->object();
  // The converted depth is dropped, so the ripple stays at z = 0.
  ripple->transform().SetPosition({p.x, p.y, 0});
  animatorCircleEffect->Play("Show", 0, 0);
  ++rippleCount_;
}
