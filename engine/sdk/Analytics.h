#pragma once
// Named analytics events, written as JSON lines to "analytics.jsonl" in the data folder:
//   {"time":"2026-12-26T14:05:09.250+0100","event":"PLAY_MainGame_LEVEL_3"}
// Each line is flushed as it is written. Events logged while collection is off are kept in memory
// and written, in order, when collection is switched on; none is dropped. The collection switch and
// the session time-out are recorded in "analytics_config.json" next to the sink.
// All calls are thread-safe.
#include <chrono>
#include <filesystem>
#include <string>

namespace engine {

class Analytics {
 public:
  static void LogEvent(const std::string& name);
  static void SetAnalyticsCollectionEnabled(bool enabled);
  static bool collectionEnabled();
  static void SetSessionTimeoutDuration(std::chrono::milliseconds timeout);
  static std::chrono::milliseconds sessionTimeout();
  /// Events waiting for collection to start.
  static size_t bufferedCount();

  static std::filesystem::path SinkFile();    // Paths::DataDir()/"analytics.jsonl"
  static std::filesystem::path ConfigFile();  // Paths::DataDir()/"analytics_config.json"
  /// Back to a fresh process: collection off, nothing buffered, the default time-out (tests).
  static void Reset();
};

}  // namespace engine
