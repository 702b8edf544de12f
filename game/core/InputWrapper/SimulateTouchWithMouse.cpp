/*
 * Builds one touch from mouse button 0 and the cursor and keeps it in the shared instance. Reads
 * within one frame of the same world return that stored touch, because a second pass would measure
 * movement from the position just saved and get zero.
 */
#include "game/core/InputWrapper/SimulateTouchWithMouse.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"

namespace InputWrapper {

SimulateTouchWithMouse& SimulateTouchWithMouse::Instance() {
  static SimulateTouchWithMouse instance;
  return instance;
}

std::optional<engine::Touch> SimulateTouchWithMouse::FakeTouch() {
  Update();
  return fakeTouch;
}

void SimulateTouchWithMouse::Update() {
  engine::World* world = engine::World::Current();
  if (!world) {
    fakeTouch.reset();
    return;
  }
  const engine::TimeState& t = world->time();
  if (world == lastWorld_ && t.frameCount == lastUpdateFrame_) return;
  lastWorld_ = world;
  lastUpdateFrame_ = t.frameCount;
  lastUpdateTime = static_cast<float>(t.time);

  engine::Vec2 mouse = engine::Input::mousePosition();
  engine::Vec3 position{mouse.x, mouse.y, 0};
  engine::Vec3 delta = position - prevMousePos;
  // Saved even while no button is down, so a press reports only the last frame's movement.
  prevMousePos = position;

  std::optional<engine::TouchPhase> phase;
  // The press is tested before the hold so that its first frame reads as Began. While held, a
  // movement of (0.05, 0) squares to 0.0025 and is Stationary; (1, 0) gives 1 and is Moved.
  if (engine::Input::GetMouseButtonDown(0)) phase = engine::TouchPhase::Began;
  else if (engine::Input::GetMouseButton(0))
    phase = (delta.x * delta.x + delta.y * delta.y) < 0.01f ? engine::TouchPhase::Stationary : engine::TouchPhase::Moved;
  else if (engine::Input::GetMouseButtonUp(0)) phase = engine::TouchPhase::Ended;

  if (!phase) {
    fakeTouch.reset();
    return;
  }
  engine::Touch touch;
  touch.fingerId = 0;
  touch.position = mouse;
  touch.rawPosition = mouse;
  touch.deltaPosition = {delta.x, delta.y};
  touch.deltaTime = t.deltaTime;
  touch.tapCount = 1;
  touch.phase = *phase;
  touch.type = engine::TouchType::Indirect;
  fakeTouch = touch;
}

}  // namespace InputWrapper
