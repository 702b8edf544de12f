/*
 * Runs the tapping hand as a coroutine that cycles through the points until its routine is stopped
 * or the hand is gone. Starting a guide goes through the stop path first, so the hand is hidden
 * before the new routine shows it at a point.
 */
#include "game/core/HandGuide.h"

#include <utility>

#include "engine/core/Object.h"

STORYBET_REGISTER_COMPONENT(HandGuide, "HandGuide")

void HandGuide::OnCreate() {
  instance = engine::Ref<HandGuide>(this);
  SetHandVisible(false);
}

void HandGuide::OnDestroy() {
  if (instance.get() == this) instance.reset();
}

void HandGuide::SetHandVisible(bool visible) {
  if (handTouch) handTouch->object()->SetActive(visible);
}

void HandGuide::SetupShowHandGuide(std::vector<engine::Vec2> positions, float spaceX, float spaceY) {
  // One hand at a time: a guide left running would keep tapping into later questions.
  StopShowHandGuide();
  // Without points the endless loop in Guide would never reach a co_await and so would never give
  // control back.
  if (positions.empty()) return;
  guide_ = StartRoutine(Guide(std::move(positions), spaceX, spaceY));
}

void HandGuide::StopShowHandGuide() {
  StopRoutine(guide_);
  guide_.reset();
  SetHandVisible(false);
}

engine::Routine HandGuide::Guide(std::vector<engine::Vec2> positions, float spaceX, float spaceY) {
  for (;;) {
    for (const engine::Vec2 p : positions) {
      if (!handTouch) co_return;
      handTouch->object()->transform().SetPosition({p.x + spaceX, p.y + spaceY, 0});
      SetHandVisible(true);
      const engine::TrackEntry touch = handTouch->SetAnimation(0, "Touch", true);
      co_await engine::WaitForComplete(touch, kTapsPerPoint);
      // The hand may have been destroyed during the wait, so the reference is tested again.
      if (handTouch) handTouch->SetAnimation(0, "Idle", true);
      SetHandVisible(false);
      co_await engine::WaitForSeconds(kPauseSeconds);
    }
  }
}
