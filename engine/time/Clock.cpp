/*
 * Measures frame lengths on the monotonic clock and serves calendar time from an override when one
 * is set, otherwise from the system clock. One mutex guards both reading and replacing the
 * override.
 */
#include "engine/time/Clock.h"

#include <algorithm>
#include <mutex>

namespace engine {

float RealFrameClock::NextFrame() {
  auto now = std::chrono::steady_clock::now();
  if (!started_) {
    started_ = true;
    last_ = now;
    return 1.0f / 60.0f;
  }
  float dt = std::chrono::duration<float>(now - last_).count();
  last_ = now;
  // Time above the limit is dropped, not carried over: a 2 s stall yields 0.25.
  return std::clamp(dt, 0.0f, 0.25f);
}

namespace {
std::mutex& SourceMutex() {
  static std::mutex m;
  return m;
}
std::function<DateTimeSource::TimePoint()>& Source() {
  static std::function<DateTimeSource::TimePoint()> s;
  return s;
}
}  // namespace

DateTimeSource::TimePoint DateTimeSource::Now() {
  std::lock_guard lock(SourceMutex());
  // The override runs with the mutex held, so it must not call Now or SetOverride itself.
  if (Source()) return Source()();
  return std::chrono::system_clock::now();
}

void DateTimeSource::SetOverride(std::function<TimePoint()> source) {
  std::lock_guard lock(SourceMutex());
  Source() = std::move(source);
}

long long DateTimeSource::NowUnixMillis() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Now().time_since_epoch()).count();
}

}  // namespace engine
