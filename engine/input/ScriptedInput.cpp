/*
 * Turns scripted taps, drags and key presses into single events held in planned_, a multimap keyed
 * by absolute frame number. The public calls resolve their frame once, and the pointer gestures
 * then pass through PlanPointer, which writes the touch and mouse forms. Emit later hands over
 * what is due, in frame order, and forgets it.
 */
#include "engine/input/ScriptedInput.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/input/Input.h"

namespace engine {

// kNextFrame is fixed at the time of the call: asked during frame 7 it gives 8. Other values pass
// unchanged, even past ones.
long long ScriptedInput::Resolve(long long frame) const {
  return frame == kNextFrame ? world_.time().frameCount + 1 : frame;
}

void ScriptedInput::Plan(long long frame, const InputEvent& e) { planned_.emplace(Resolve(frame), e); }

// `frame` must already be resolved, since it is stored as the key unchanged.
void ScriptedInput::PlanPointer(InputEvent::Kind touchKind, std::initializer_list<InputEvent::Kind> mouseKinds,
                                Vec2 position, long long frame, Pointer pointer, long long finger) {
  if (pointer != Pointer::Mouse) {
    InputEvent e;
    e.kind = touchKind;
    e.device = kDevice;
    e.finger = finger;
    e.position = position;
    planned_.emplace(frame, e);
  }
  if (pointer != Pointer::Touch) {
    for (InputEvent::Kind kind : mouseKinds) {
      InputEvent m;
      m.kind = kind;
      m.code = 0;
      m.position = position;
      planned_.emplace(frame, m);
    }
  }
}

void ScriptedInput::PlanPress(Vec2 position, long long frame, Pointer pointer, long long finger) {
  // The mouse first moves to the spot, then presses there.
  PlanPointer(InputEvent::Kind::TouchDown, {InputEvent::Kind::MouseMove, InputEvent::Kind::MouseDown}, position, frame,
              pointer, finger);
}

void ScriptedInput::PlanMove(Vec2 position, long long frame, Pointer pointer, long long finger) {
  PlanPointer(InputEvent::Kind::TouchMove, {InputEvent::Kind::MouseMove}, position, frame, pointer, finger);
}

void ScriptedInput::PlanRelease(Vec2 position, long long frame, Pointer pointer, long long finger) {
  PlanPointer(InputEvent::Kind::TouchUp, {InputEvent::Kind::MouseUp}, position, frame, pointer, finger);
}

void ScriptedInput::Tap(Vec2 position, long long frame, int holdFrames, Pointer pointer) {
  const long long start = Resolve(frame);
  // Press and release share this number so that they name the same touch; a new one per gesture
  // keeps overlapping gestures apart.
  const long long finger = nextFinger_++;
  PlanPress(position, start, pointer, finger);
  PlanRelease(position, start + std::max(1, holdFrames), pointer, finger);
}

void ScriptedInput::Drag(Vec2 from, Vec2 to, int moveFrames, long long frame, Pointer pointer) {
  const long long start = Resolve(frame);
  const long long finger = nextFinger_++;
  const int steps = std::max(1, moveFrames);
  PlanPress(from, start, pointer, finger);
  for (int i = 1; i <= steps; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(steps);
    // The last step uses `to` itself, free of rounding. From x 0 to 100 in 4 steps starting at
    // frame 10, the moves fall on frames 11 to 14 at x 25, 50, 75 and 100, and the release on 15.
    PlanMove(i == steps ? to : from + (to - from) * t, start + i, pointer, finger);
  }
  PlanRelease(to, start + steps + 1, pointer, finger);
}

void ScriptedInput::MoveMouse(Vec2 position, long long frame) {
  InputEvent m;
  m.kind = InputEvent::Kind::MouseMove;
  m.position = position;
  Plan(frame, m);
}

void ScriptedInput::Key(int keycode, long long frame, int holdFrames) {
  const long long start = Resolve(frame);
  InputEvent k;
  k.kind = InputEvent::Kind::KeyDown;
  k.code = keycode;
  planned_.emplace(start, k);
  k.kind = InputEvent::Kind::KeyUp;
  planned_.emplace(start + std::max(1, holdFrames), k);
}

void ScriptedInput::Emit(long long frame, std::vector<InputEvent>& out) {
  // The range includes `frame` itself and anything overdue.
  auto end = planned_.upper_bound(frame);
  for (auto it = planned_.begin(); it != end; ++it) out.push_back(it->second);
  planned_.erase(planned_.begin(), end);
}

}  // namespace engine
