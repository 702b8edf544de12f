/*
 * Keeps one process-wide set of integer settings in three maps: defaults, fetched and active. A
 * fetch fills only the fetched map, an activation copies it over the active one, and lookups read
 * active first, then defaults. The asynchronous calls return a task at once and finish it from the
 * world's queue at a later frame begin. One mutex guards the shared state, and it is released
 * before a task is finished.
 */
#include "engine/sdk/RemoteSettings.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <mutex>
#include <sstream>

#include "engine/core/Workers.h"
#include "engine/io/Log.h"
#include "engine/io/Paths.h"
#include "engine/time/Clock.h"

namespace engine {

namespace {

// The source is a handful of lines; anything much bigger is not ours.
constexpr std::streamsize kMaxSourceBytes = 64 * 1024;

struct State {
  std::mutex mutex;
  RemoteSettings::Values defaults, fetched, active;
  bool hasFetched = false;  // fetched values not yet activated
  FetchInfo info;
  FetchOutcome outcome = FetchOutcome::FromSource;
  std::optional<std::chrono::system_clock::time_point> throttleEnd;
  int delayFrames = 1;
};

State& S() {
  static State state;
  return state;
}

// '\r' counts as blank because the source is opened in binary mode, where Windows line endings
// keep it.
std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

struct SourceRead {
  bool ok = false;
  std::string text;
};

// Runs on a worker, so it touches no shared state. It asks for one byte above the limit to tell a
// full file from an oversized one: 65536 bytes are accepted, 65537 leave ok false. A shorter file
// ends the read early, and gcount still gives its length.
SourceRead ReadSource(const std::filesystem::path& file) {
  SourceRead r;
  std::ifstream in(file, std::ios::binary);
  if (!in) return r;
  std::string text(static_cast<size_t>(kMaxSourceBytes) + 1, '\0');
  in.read(text.data(), kMaxSourceBytes + 1);
  std::streamsize n = in.gcount();
  if (n > kMaxSourceBytes) return r;
  text.resize(static_cast<size_t>(n));
  r.ok = true;
  r.text = std::move(text);
  return r;
}

}  // namespace

// Splits at the first '=', so "a = b = 3" has the value "b = 3" and is rejected. The last line for
// a key decides: "lives = 5" followed by "lives = x" leaves no entry at all.
RemoteSettings::Values RemoteSettings::Parse(const std::string& text) {
  Values values;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    std::string t = Trim(line);
    if (t.empty() || t[0] == '#') continue;
    size_t eq = t.find('=');
    if (eq == std::string::npos) continue;
    std::string key = Trim(t.substr(0, eq));
    std::string value = Trim(t.substr(eq + 1));
    if (key.empty()) continue;
    int64_t v = 0;
    auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), v);
    // The end check rejects trailing text such as "12abc" or "1.5", where parsing stops early; ec
    // catches overflow.
    if (value.empty() || ec != std::errc() || end != value.data() + value.size()) {
      Log::Warning("RemoteSettings: the value of '" + key + "' is not an integer; its default stays");
      values.erase(key);
      continue;
    }
    values[key] = v;
  }
  return values;
}

std::filesystem::path RemoteSettings::SourceFile() { return Paths::DataDir() / "remote_settings.txt"; }

std::shared_ptr<SdkTask<>> RemoteSettings::SetDefaultsAsync(World& world, Values defaults) {
  auto task = SdkTask<>::Make(world);
  SdkDispatcher::Of(world).Post([task, defaults = std::move(defaults)]() mutable {
    {
      std::lock_guard lock(S().mutex);
      S().defaults = std::move(defaults);
    }
    // Finish runs continuations right here, and one that calls GetValue would deadlock if the
    // mutex were still held.
    task->Finish(TaskStatus::Completed);
  });
  return task;
}

std::shared_ptr<SdkTask<>> RemoteSettings::FetchAsync(World& world, std::chrono::seconds cacheExpiration) {
  auto task = SdkTask<>::Make(world);
  State& s = S();
  FetchOutcome outcome;
  int delay;
  bool cached = false;
  {
    std::lock_guard lock(s.mutex);
    outcome = s.outcome;
    delay = s.delayFrames;
    auto now = DateTimeSource::Now();
    // Only a success as the latest status counts as cached, so a failure in between forces a new
    // fetch. With an expiration of 60 s, values 59 s old are reused and values 60 s old are
    // fetched again.
    cached = cacheExpiration.count() > 0 && s.info.lastFetchStatus == FetchStatus::Success &&
             now - s.info.fetchTime < cacheExpiration;
  }
  if (cached) {
    SdkDispatcher::Of(world).Post([task] { task->Finish(TaskStatus::Completed); }, delay);
    return task;
  }
  // Shared by the worker and the continuation without a lock: the queue runs the continuation only
  // once the future is ready. Simulated outcomes leave the future invalid, so only the delay
  // counts.
  auto read = std::make_shared<SourceRead>();
  std::future<void> work;
  if (outcome == FetchOutcome::FromSource)
    work = Workers::Current().Submit([read, file = SourceFile()] { *read = ReadSource(file); });
  SdkDispatcher::Of(world).Post(
      [task, read, outcome] {
        State& st = S();
        TaskStatus status = TaskStatus::Faulted;
        {
          std::lock_guard lock(st.mutex);
          auto now = DateTimeSource::Now();
          FetchInfo& info = st.info;
          // Leaves the fetched values and fetchTime alone, so an earlier fetch can still be
          // activated after a failure.
          auto fail = [&](FetchFailureReason reason) {
            info.lastFetchStatus = FetchStatus::Failure;
            info.lastFetchFailureReason = reason;
          };
          switch (outcome) {
            case FetchOutcome::FromSource:
              if (read->ok) {
                // Replaces the whole map, so a key gone from the source falls back to its default
                // after activation.
                st.fetched = Parse(read->text);
                st.hasFetched = true;
                info.lastFetchStatus = FetchStatus::Success;
                info.lastFetchFailureReason = FetchFailureReason::None;
                info.fetchTime = now;
                status = TaskStatus::Completed;
              } else {
                fail(FetchFailureReason::Error);
              }
              break;
            case FetchOutcome::Error: fail(FetchFailureReason::Error); break;
            case FetchOutcome::Throttled:
              fail(FetchFailureReason::Throttled);
              info.throttledEndTime = st.throttleEnd.value_or(now + std::chrono::hours(1));
              break;
            case FetchOutcome::OtherFailure: fail(FetchFailureReason::Other); break;
            case FetchOutcome::Pending:
              info.lastFetchStatus = FetchStatus::Pending;
              status = TaskStatus::Completed;
              break;
            case FetchOutcome::Canceled:
              fail(FetchFailureReason::Other);
              status = TaskStatus::Canceled;
              break;
          }
        }
        task->Finish(status);
      },
      delay, std::move(work));
  return task;
}

std::shared_ptr<SdkTask<bool>> RemoteSettings::ActivateAsync(World& world) {
  auto task = SdkTask<bool>::Make(world);
  SdkDispatcher::Of(world).Post([task] {
    bool changed = false;
    {
      std::lock_guard lock(S().mutex);
      if (S().hasFetched) {
        // Fetching identical values again gives false, though they still count as activated.
        changed = S().active != S().fetched;
        S().active = S().fetched;
        S().hasFetched = false;
      }
    }
    task->Finish(TaskStatus::Completed, changed);
  });
  return task;
}

// An active value of 0 wins over a nonzero default, since presence decides and not the value.
int64_t RemoteSettings::GetValue(const std::string& key) {
  std::lock_guard lock(S().mutex);
  if (auto it = S().active.find(key); it != S().active.end()) return it->second;
  if (auto it = S().defaults.find(key); it != S().defaults.end()) return it->second;
  return 0;
}

FetchInfo RemoteSettings::Info() {
  std::lock_guard lock(S().mutex);
  return S().info;
}

// A source read or simulated outcome is chosen when FetchAsync is called, so fetches already under
// way keep theirs.
void RemoteSettings::SimulateFetch(FetchOutcome outcome, std::optional<std::chrono::system_clock::time_point> throttleEnd) {
  std::lock_guard lock(S().mutex);
  S().outcome = outcome;
  S().throttleEnd = throttleEnd;
}

void RemoteSettings::SetFetchDelayFrames(int frames) {
  std::lock_guard lock(S().mutex);
  S().delayFrames = std::max(1, frames);
}

// Restores each field of State except the mutex; a field added there needs its line here.
void RemoteSettings::Reset() {
  State& s = S();
  std::lock_guard lock(s.mutex);
  s.defaults.clear();
  s.fetched.clear();
  s.active.clear();
  s.hasFetched = false;
  s.info = FetchInfo{};
  s.outcome = FetchOutcome::FromSource;
  s.throttleEnd.reset();
  s.delayFrames = 1;
}

}  // namespace engine
