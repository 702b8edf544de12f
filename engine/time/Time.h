#pragma once
// The two clocks of a world and the fixed physics step.
#include <algorithm>

namespace engine {

struct TimeState {
  static constexpr float kMaxTimeScale = 3.0f;

  /// Game seconds since the world began (sum of scaled deltas).
  double time = 0;
  /// Real seconds since the world began.
  double unscaledTime = 0;
  /// This frame's scaled and unscaled deltas.
  float deltaTime = 0;
  float unscaledDeltaTime = 0;
  /// Frames stepped so far; the first frame is 1.
  long long frameCount = 0;
  /// Length of one physics step in game seconds.
  float fixedDeltaTime = 0.02f;
  /// Physics steps allowed per frame; time beyond that is dropped so a slow frame cannot snowball.
  int maxFixedStepsPerFrame = 8;
  double fixedAccumulator = 0;
  double fixedTime = 0;
  long long fixedStepCount = 0;

  float timeScale() const { return timeScale_; }
  /// Clamped to 0..3.
  void SetTimeScale(float s) { timeScale_ = std::clamp(s, 0.0f, kMaxTimeScale); }

 private:
  float timeScale_ = 1.0f;
};

}  // namespace engine
