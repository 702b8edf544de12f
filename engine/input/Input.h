#pragma once
// Touch, mouse and keyboard state of one world, rebuilt at the start of every frame.
//
// Screen coordinates: pixels of the drawable (high-DPI aware), origin at the BOTTOM-LEFT corner of
// the window, x to the right, y UP; the top edge is y = screen height. Cameras' ScreenToWorld use
// the same convention, so a touch position can be handed to them unchanged.
//
// Frame model. SDL events (fed by the Application before the frame) and scripted events (see
// ScriptedInput.h) are queued; the system's OnFrameBegin, which runs before any component hook of
// the frame, applies the queue:
//   - touches that ended or were cancelled in the previous frame are dropped, the others become
//     Stationary with a zero delta until an event moves them;
//   - "down this frame" and "up this frame" flags of the previous frame are cleared.
// A finger, mouse button or key changes state at most once per frame: once it went down (or up)
// in a frame, its later queued events wait for the next frame. So a press and release that reach
// us between two frames still give one frame with Began / button-down and a later one with
// Ended / button-up, never both at once.
//
// Mouse buttons by number: 0 left, 1 right, 2 middle, 3 and 4 the side buttons.
#include <array>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/World.h"
#include "engine/input/InputTypes.h"
#include "engine/input/ScriptedInput.h"

union SDL_Event;

namespace engine {

class InputSystem : public WorldSystem {
 public:
  /// A tap counts as the next of a multi-tap when it starts within this many unscaled seconds of the
  /// previous tap's end and this many pixels of its place.
  static constexpr double kMultiTapSeconds = 0.5;
  static constexpr float kMultiTapPixels = 40.0f;
  static constexpr int kMouseButtons = 5;

  explicit InputSystem(World& world);
  int order() const override { return -1000; }  // before every other system
  void OnFrameBegin() override;

  /// Converts and queues one SDL event (the Application calls this for every event it polls).
  void HandleEvent(const SDL_Event& e);
  /// Queues an already converted event for the next OnFrameBegin.
  void Queue(const InputEvent& e) { pending_.push_back(e); }
  ScriptedInput& scripted() { return scripted_; }

  // ---- touch
  int touchCount() const { return static_cast<int>(touches_.size()); }
  /// The touch at `index` (0 .. touchCount-1, in the order they went down); NoTouch() for an index
  /// out of range.
  Touch GetTouch(int index) const;
  /// fingerId -1, phase Canceled.
  static Touch NoTouch();
  std::vector<Touch> touches() const;
  /// A touch device is present (window mode), or the override.
  bool touchSupported() const;
  void SetTouchSupportedOverride(std::optional<bool> value) { touchSupportedOverride_ = value; }
  /// Off: only one finger at a time is reported; others that go down meanwhile are ignored until
  /// they lift. On by default.
  bool multiTouchEnabled() const { return multiTouch_; }
  void SetMultiTouchEnabled(bool on) { multiTouch_ = on; }

  // ---- mouse
  bool GetMouseButton(int button) const { return Valid(button) && held_[button]; }
  bool GetMouseButtonDown(int button) const { return Valid(button) && down_[button]; }
  bool GetMouseButtonUp(int button) const { return Valid(button) && up_[button]; }
  /// Screen pixels, y up.
  Vec2 mousePosition() const { return mouse_; }

  // ---- keys (SDL key codes) and named virtual buttons
  bool GetKey(int keycode) const { return keysHeld_.count(keycode) > 0; }
  bool GetKeyDown(int keycode) const { return keysDown_.count(keycode) > 0; }
  bool GetKeyUp(int keycode) const { return keysUp_.count(keycode) > 0; }
  /// A virtual button is held / went down / went up when any of its mouse buttons or keys did.
  /// Defaults: "Fire1" (left mouse, left ctrl), "Fire2" (right mouse, left alt), "Fire3" (middle
  /// mouse, left shift), "Jump" (space), "Submit" (return), "Cancel" (escape). An unknown name logs a
  /// warning once and reads false.
  bool GetButton(const std::string& name) const;
  bool GetButtonDown(const std::string& name) const;
  bool GetButtonUp(const std::string& name) const;
  void SetButtonMapping(const std::string& name, std::vector<int> mouseButtons, std::vector<int> keycodes);

 private:
  struct Tracked {
    long long device = 0, finger = 0;
    Touch touch;
    double lastChange = 0;
  };
  struct Mapping {
    std::vector<int> mouse, keys;
  };
  static bool Valid(int button) { return button >= 0 && button < kMouseButtons; }
  /// Applies one event; returns true when it changed a pointer's up/down state.
  bool Apply(const InputEvent& e, double now);
  Tracked* FindTouch(long long device, long long finger);
  int FreeFingerId() const;
  const Mapping* FindMapping(const std::string& name) const;
  template <class Pred>
  bool AnyOf(const std::string& name, Pred pred) const;

  World& world_;
  ScriptedInput scripted_;
  std::vector<InputEvent> pending_;
  std::vector<Tracked> touches_;
  std::vector<std::pair<long long, long long>> ignored_;  // fingers hidden while multi-touch is off
  std::array<bool, kMouseButtons> held_{}, down_{}, up_{};
  Vec2 mouse_;
  std::unordered_set<int> keysHeld_, keysDown_, keysUp_;
  std::unordered_map<std::string, Mapping> mappings_;
  mutable std::unordered_set<std::string> warnedNames_;
  bool multiTouch_ = true;
  std::optional<bool> touchSupportedOverride_;
  bool touchDevicePresent_ = false;
  double lastTapEnd_ = -1e9;
  Vec2 lastTapPos_;
  int lastTapCount_ = 0;
};

/// Static access for game code, through the current world's InputSystem. Without a world every
/// query reads "nothing pressed".
class Input {
 public:
  static int touchCount();
  static Touch GetTouch(int index);
  static std::vector<Touch> touches();
  static bool touchSupported();
  static bool multiTouchEnabled();
  static void SetMultiTouchEnabled(bool on);
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  static Vec2 mousePosition();
  static bool GetKey(int keycode);
  static bool GetKeyDown(int keycode);
  static bool GetKeyUp(int keycode);
  static bool GetButton(const std::string& name);
  static bool GetButtonDown(const std::string& name);
  static bool GetButtonUp(const std::string& name);
  /// The current world's input system, or nullptr when no world exists.
  static InputSystem* System();
};

}  // namespace engine
