#pragma once
// How much re-rasterising of vector art for a new drawn size a frame may do. A window sets a
// budget so that art growing on screen sharpens over a few frames rather than stalling one;
// without a budget (headless runs, screenshots, tests) art is rasterised at its size at once.
// Main thread only.
#include <chrono>

namespace engine {

class RasterBudget {
 public:
  /// Milliseconds a frame may spend; below 0, no limit (the default).
  static void SetPerFrame(float milliseconds);
  /// Whether this frame has budget left. Frames are told apart by time: the spending restarts
  /// once about a frame's time has passed since it began.
  static bool Available();
  /// Counts work that started at `start` against this frame.
  static void Spend(std::chrono::steady_clock::time_point start);
};

}  // namespace engine
