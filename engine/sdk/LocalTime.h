#pragma once
// Local calendar time as text, for service logs and sinks.
#include <chrono>
#include <string>

namespace engine {

/// "2026-12-26 14:05:09" in the machine's time zone.
std::string FormatLocalTime(std::chrono::system_clock::time_point t);
/// "2026-12-26T14:05:09.250+0100": local time with milliseconds and the zone's offset.
std::string FormatLocalTimestamp(std::chrono::system_clock::time_point t);

}  // namespace engine
