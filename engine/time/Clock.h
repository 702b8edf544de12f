#pragma once
// Frame clocks (real or simulated) and the replaceable calendar clock.
#include <chrono>
#include <functional>

namespace engine {

/// Hands the application loop the length of each frame.
class FrameClock {
 public:
  virtual ~FrameClock() = default;
  /// Seconds since the previous call (the first call returns the nominal frame).
  virtual float NextFrame() = 0;
};

/// Real time, for window mode. Long stalls (a dragged window) are clamped to a quarter second.
class RealFrameClock : public FrameClock {
 public:
  float NextFrame() override;

 private:
  bool started_ = false;
  std::chrono::steady_clock::time_point last_;
};

/// A fixed frame, for headless runs: the same length every frame, as fast as the CPU allows.
class SimulatedFrameClock : public FrameClock {
 public:
  explicit SimulatedFrameClock(float frameSeconds = 1.0f / 60.0f) : frame_(frameSeconds) {}
  float NextFrame() override { return frame_; }
  float frame() const { return frame_; }

 private:
  float frame_;
};

/// The wall-clock date and time seen by game logic (free gift, reminders). Tests and headless runs
/// replace it; nothing else reads the system clock for calendar purposes.
class DateTimeSource {
 public:
  using TimePoint = std::chrono::system_clock::time_point;
  static TimePoint Now();
  /// Replaces the source; an empty function restores the system clock.
  static void SetOverride(std::function<TimePoint()> source);
  /// Milliseconds since the epoch (UTC), through the same source.
  static long long NowUnixMillis();
};

}  // namespace engine
