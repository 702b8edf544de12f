#pragma once
// Remote settings: integer values by key, with in-app defaults, fetched from a source and put into
// force by an explicit activation.
//
// The source is "remote_settings.txt" in the data folder, one "key = value" line each; blank lines
// and lines starting with '#' are skipped. A value that is not a whole decimal 64-bit integer is
// treated as absent, so its key reads the default. A missing or unreadable file is a fetch error.
// The file is read on the worker service (Workers::Submit); the fetch completes at the first frame
// begin at least `fetchDelayFrames` frames after the request (1 unless set) that finds the read
// done: that very frame in inline mode. Tests replace the file's outcome with a simulated one.
//
// Every asynchronous call completes through the world's SdkQueue on the main thread.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/sdk/SdkTask.h"

namespace engine {

enum class FetchStatus { None, Success, Failure, Pending };          // None: no fetch yet
enum class FetchFailureReason { None, Error, Throttled, Other };

struct FetchInfo {
  FetchStatus lastFetchStatus = FetchStatus::None;
  FetchFailureReason lastFetchFailureReason = FetchFailureReason::None;
  std::chrono::system_clock::time_point throttledEndTime{};
  /// When the values last fetched successfully were fetched.
  std::chrono::system_clock::time_point fetchTime{};
};

/// What a fetch does: read the source file, or a simulated outcome.
enum class FetchOutcome { FromSource, Error, Throttled, Pending, Canceled, OtherFailure };

class RemoteSettings {
 public:
  using Values = std::map<std::string, int64_t>;

  static std::shared_ptr<SdkTask<>> SetDefaultsAsync(World& world, Values defaults);
  /// Fetches unless the values fetched last are younger than `cacheExpiration` (0: always).
  /// Completed on success (and for a fetch left pending), faulted on failure, canceled when cancelled.
  static std::shared_ptr<SdkTask<>> FetchAsync(World& world, std::chrono::seconds cacheExpiration = std::chrono::seconds(0));
  /// Puts the fetched values in force; the result tells whether there were any new ones.
  static std::shared_ptr<SdkTask<bool>> ActivateAsync(World& world);
  /// The value in force for `key`, else its default, else 0.
  static int64_t GetValue(const std::string& key);
  static FetchInfo Info();

  /// Parses the source text; keys with a non-integer value are left out.
  static Values Parse(const std::string& text);
  static std::filesystem::path SourceFile();  // Paths::DataDir()/"remote_settings.txt"

  // ---- simulation (tests, headless checks)
  /// The outcome of every later fetch; `throttleEnd` is reported for Throttled (default: an hour on).
  static void SimulateFetch(FetchOutcome outcome, std::optional<std::chrono::system_clock::time_point> throttleEnd = {});
  static void SetFetchDelayFrames(int frames);
  /// Back to a fresh process: no defaults, nothing fetched, the source file outcome (tests).
  static void Reset();
};

}  // namespace engine
