#pragma once
// Value types of the input module: touch records and queued input events (see Input.h for the
// coordinate convention: screen pixels, origin bottom-left, y up).
#include "engine/core/Math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };
enum class TouchType { Direct, Indirect, Stylus };

struct Touch {
  /// Small integer, the lowest one free when the finger went down; stable while it stays down.
  int fingerId = -1;
  /// Screen pixels, y up (see above).
  Vec2 position;
  /// The device position as received; equal to `position` here, since nothing is filtered.
  Vec2 rawPosition;
  /// Movement since the previous frame, screen pixels.
  Vec2 deltaPosition;
  /// Unscaled seconds since this touch last changed (0 in its Began frame).
  float deltaTime = 0;
  /// 1 for a single tap; 2, 3, ... for quick taps at the same place (see InputSystem::kMultiTap*).
  int tapCount = 0;
  TouchPhase phase = TouchPhase::Began;
  TouchType type = TouchType::Direct;
};

/// One queued input change, in screen pixels (y up). SDL events and scripted input both become these.
struct InputEvent {
  enum class Kind { TouchDown, TouchMove, TouchUp, TouchCancel, MouseDown, MouseUp, MouseMove, KeyDown, KeyUp, FocusLost };
  Kind kind = Kind::MouseMove;
  long long device = 0;  ///< touch device (SDL touch id); scripted touches use ScriptedInput::kDevice
  long long finger = 0;  ///< finger id on that device
  int code = 0;          ///< mouse button number or SDL key code
  Vec2 position;
  TouchType touchType = TouchType::Direct;
};

}  // namespace engine
