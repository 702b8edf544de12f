/*
 * Sums the milliseconds of reported work in one shared state and compares them with the limit; the
 * sum restarts once more than 14 ms have passed.
 */
#include "engine/render/RasterBudget.h"

namespace engine {

namespace {

struct State {
  float perFrame = -1;
  float spent = 0;
  std::chrono::steady_clock::time_point frame{};
};
State& Budget() {
  static State s;
  return s;
}

}  // namespace

void RasterBudget::SetPerFrame(float milliseconds) {
  Budget().perFrame = milliseconds;
  Budget().spent = 0;
}

bool RasterBudget::Available() {
  State& b = Budget();
  if (b.perFrame < 0) return true;
  const auto now = std::chrono::steady_clock::now();
  if (now - b.frame > std::chrono::milliseconds(14)) {
    b.frame = now;
    b.spent = 0;
  }
  // Checked before the work, so one job may overshoot: 3.9 spent of 4 still allows another.
  return b.spent < b.perFrame;
}

void RasterBudget::Spend(std::chrono::steady_clock::time_point start) {
  Budget().spent += std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace engine
