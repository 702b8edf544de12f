/*
 * Answers touch queries the same way with or without a touch screen. Buttons and mouse go straight
 * to the engine. Touch queries do so only where touch is supported; elsewhere they are built from
 * the single optional touch that SimulateTouchWithMouse reports, asked for anew on each call.
 */
#include "game/core/InputWrapper/Input.h"

#include "engine/input/Input.h"
#include "game/core/InputWrapper/SimulateTouchWithMouse.h"

namespace InputWrapper {

bool Input::GetButton(const std::string& name) { return engine::Input::GetButton(name); }
bool Input::GetButtonDown(const std::string& name) { return engine::Input::GetButtonDown(name); }
bool Input::GetButtonUp(const std::string& name) { return engine::Input::GetButtonUp(name); }
bool Input::GetMouseButton(int button) { return engine::Input::GetMouseButton(button); }
bool Input::GetMouseButtonDown(int button) { return engine::Input::GetMouseButtonDown(button); }
bool Input::GetMouseButtonUp(int button) { return engine::Input::GetMouseButtonUp(button); }
bool Input::touchSupported() { return engine::Input::touchSupported(); }

std::optional<engine::Touch> Input::fakeTouch() { return SimulateTouchWithMouse::Instance().FakeTouch(); }

int Input::touchCount() {
  if (touchSupported()) return engine::Input::touchCount();
  return fakeTouch() ? 1 : 0;
}

engine::Touch Input::GetTouch(int index) {
  if (touchSupported()) return engine::Input::GetTouch(index);
  // The index plays no part here, as there is at most one simulated touch; without one the caller
  // gets the NoTouch value.
  auto t = fakeTouch();
  return t ? *t : engine::InputSystem::NoTouch();
}

std::vector<engine::Touch> Input::touches() {
  if (touchSupported()) return engine::Input::touches();
  auto t = fakeTouch();
  if (!t) return {};
  return {*t};
}

}  // namespace InputWrapper
