#pragma once
// Scripted input for tests and autoplay: taps, drags and key presses planned for given frames.
//
// The planned events go through the same queue as SDL events, so game code cannot tell them apart.
// Frames are World::time().frameCount values (the first frame stepped is 1); kNextFrame means the
// frame after the one running when the call is made (frame 1 before any step). An event planned for
// a frame already past is delivered in the next frame. Positions are screen pixels, y up.
//
// By default a scripted press is seen both as a touch and as mouse button 0, like a touch screen
// whose touches also drive the mouse; Pointer::Touch or Pointer::Mouse limits it to one.
#include <initializer_list>
#include <map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/InputTypes.h"

namespace engine {

class World;

class ScriptedInput {
 public:
  static constexpr long long kNextFrame = -1;
  /// Touch device id of scripted fingers.
  static constexpr long long kDevice = -2;
  enum class Pointer { Touch, Mouse, Both };

  explicit ScriptedInput(World& world) : world_(world) {}

  /// Press at `position` on `frame` and release there `holdFrames` (>= 1) frames later: touch phases
  /// Began, Stationary x (holdFrames - 1), Ended; mouse down, held, up.
  void Tap(Vec2 position, long long frame = kNextFrame, int holdFrames = 1, Pointer pointer = Pointer::Both);
  /// Press at `from` on `frame`, then one move per frame in `moveFrames` (>= 1) equal steps ending at
  /// `to`, then release at `to` the frame after the last move: Began, Moved x moveFrames, Ended.
  void Drag(Vec2 from, Vec2 to, int moveFrames, long long frame = kNextFrame, Pointer pointer = Pointer::Both);
  /// Moves the mouse (no button change).
  void MoveMouse(Vec2 position, long long frame = kNextFrame);
  /// Key (SDL key code) down on `frame`, up `holdFrames` later.
  void Key(int keycode, long long frame = kNextFrame, int holdFrames = 1);
  /// Plans any converted event.
  void Plan(long long frame, const InputEvent& e);

  /// Nothing is left to deliver.
  bool idle() const { return planned_.empty(); }
  /// The last frame that has a planned event, or 0 when idle.
  long long lastFrame() const { return planned_.empty() ? 0 : planned_.rbegin()->first; }
  void Clear() { planned_.clear(); }

  /// Moves the events due by `frame` (in frame order, then in the order planned) to `out`.
  void Emit(long long frame, std::vector<InputEvent>& out);

 private:
  long long Resolve(long long frame) const;
  void PlanPointer(InputEvent::Kind touchKind, std::initializer_list<InputEvent::Kind> mouseKinds, Vec2 position,
                   long long frame, Pointer pointer, long long finger);
  void PlanPress(Vec2 position, long long frame, Pointer pointer, long long finger);
  void PlanMove(Vec2 position, long long frame, Pointer pointer, long long finger);
  void PlanRelease(Vec2 position, long long frame, Pointer pointer, long long finger);

  World& world_;
  std::multimap<long long, InputEvent> planned_;  // equal keys keep the order planned
  long long nextFinger_ = 0;
};

}  // namespace engine
