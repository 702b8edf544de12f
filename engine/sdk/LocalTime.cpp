/*
 * Formats clock times as local calendar text: both formats share one conversion, and strftime then
 * writes the fields.
 */
#include "engine/sdk/LocalTime.h"

#include <cstdio>
#include <ctime>

namespace engine {

namespace {
std::tm ToLocal(std::chrono::system_clock::time_point t) {
  std::time_t secs = std::chrono::system_clock::to_time_t(t);
  std::tm tm{};
  // The _r form fills the caller's tm instead of a static buffer shared between threads.
  localtime_r(&secs, &tm);
  return tm;
}
}  // namespace

std::string FormatLocalTime(std::chrono::system_clock::time_point t) {
  std::tm tm = ToLocal(t);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
  return buf;
}

std::string FormatLocalTimestamp(std::chrono::system_clock::time_point t) {
  std::tm tm = ToLocal(t);
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count() % 1000;
  // The remainder takes the sign of the count: before 1970 it can be -250, which becomes 750 and
  // fits the three digits.
  if (ms < 0) ms += 1000;
  char date[32], zone[8];
  std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &tm);
  std::strftime(zone, sizeof zone, "%z", &tm);
  char buf[48];
  std::snprintf(buf, sizeof buf, "%s.%03d%s", date, static_cast<int>(ms), zone);
  return buf;
}

}  // namespace engine
