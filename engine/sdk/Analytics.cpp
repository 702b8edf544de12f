/*
 * Appends named events to a file as JSON lines, or holds them in memory while collection is off.
 * All calls share one process-wide state behind one mutex; the public methods take the lock and
 * the file-writing helpers rely on it being held. Switching collection on writes out the buffer
 * under that same lock, so no newer event can get in ahead of the older ones.
 */
#include "engine/sdk/Analytics.h"

#include <deque>
#include <fstream>
#include <mutex>

#include <nlohmann/json.hpp>

#include "engine/io/Log.h"
#include "engine/io/Paths.h"
#include "engine/io/SyncedFile.h"
#include "engine/sdk/LocalTime.h"
#include "engine/time/Clock.h"

namespace engine {

namespace {

constexpr std::chrono::milliseconds kDefaultSessionTimeout = std::chrono::minutes(30);

struct Pending {
  std::string time;
  std::string name;
};

struct State {
  std::mutex mutex;
  bool collecting = false;
  std::chrono::milliseconds sessionTimeout = kDefaultSessionTimeout;
  std::deque<Pending> buffer;
};

// A function-local static is built on first use, so events can be logged even during static
// initialisation.
State& S() {
  static State state;
  return state;
}

// Caller holds the lock. The file is opened per batch, so a changed data folder is followed and
// every line is on disk when the call returns.
void WriteLines(const std::deque<Pending>& events) {
  // An empty batch must not create the file.
  if (events.empty()) return;
  std::ofstream out(Analytics::SinkFile(), std::ios::app | std::ios::binary);
  if (!out) {
    Log::Error("Analytics: cannot open the event file");
    return;
  }
  for (const auto& e : events) {
    nlohmann::json line = {{"time", e.time}, {"event", e.name}};
    // The indent of -1 keeps each record on one line. The replace handler substitutes invalid
    // UTF-8 in a name, where the default one would throw.
    out << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
  }
  out.flush();
  if (!out) Log::Error("Analytics: cannot write " + std::to_string(events.size()) + " event(s) to the event file");
}

// Replaced in one step: a full disk leaves the previous settings, never an empty file.
void WriteConfig(const State& s) {
  // The time-out is cut to whole seconds in the file: 1500 ms is recorded as 1, while memory keeps
  // the exact value.
  nlohmann::json config = {{"collectionEnabled", s.collecting},
                           {"sessionTimeoutSeconds", std::chrono::duration_cast<std::chrono::seconds>(s.sessionTimeout).count()}};
  std::string error;
  if (!ReplaceFileSynced(Analytics::ConfigFile(), config.dump(2) + "\n", error)) Log::Error("Analytics: " + error);
}

}  // namespace

void Analytics::LogEvent(const std::string& name) {
  State& s = S();
  std::lock_guard lock(s.mutex);
  // Stamped when logged, not when written, so a buffered event keeps its own time.
  Pending e{FormatLocalTimestamp(DateTimeSource::Now()), name};
  if (!s.collecting) {
    s.buffer.push_back(std::move(e));
    return;
  }
  WriteLines({e});
}

void Analytics::SetAnalyticsCollectionEnabled(bool enabled) {
  State& s = S();
  std::lock_guard lock(s.mutex);
  // Repeating the current setting leaves the configuration file untouched.
  if (s.collecting == enabled) return;
  s.collecting = enabled;
  WriteConfig(s);
  if (enabled) {
    WriteLines(s.buffer);
    s.buffer.clear();
  }
}

bool Analytics::collectionEnabled() {
  std::lock_guard lock(S().mutex);
  return S().collecting;
}

void Analytics::SetSessionTimeoutDuration(std::chrono::milliseconds timeout) {
  State& s = S();
  std::lock_guard lock(s.mutex);
  s.sessionTimeout = timeout;
  WriteConfig(s);
}

std::chrono::milliseconds Analytics::sessionTimeout() {
  std::lock_guard lock(S().mutex);
  return S().sessionTimeout;
}

size_t Analytics::bufferedCount() {
  std::lock_guard lock(S().mutex);
  return S().buffer.size();
}

std::filesystem::path Analytics::SinkFile() { return Paths::DataDir() / "analytics.jsonl"; }
std::filesystem::path Analytics::ConfigFile() { return Paths::DataDir() / "analytics_config.json"; }

// Resets memory only; the event and configuration files stay as they are.
void Analytics::Reset() {
  State& s = S();
  std::lock_guard lock(s.mutex);
  s.collecting = false;
  s.sessionTimeout = kDefaultSessionTimeout;
  s.buffer.clear();
}

}  // namespace engine
