#pragma once
// Crash reports: on std::terminate or a fatal signal (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) a
// short text report is written to <data folder>/crashes/crash-<start time>-<pid>.txt:
//   storybet crash report
//   time: 2026-12-26 14:05:09 (local, offset +0100)
//   reason: std::terminate: uncaught exception: <what()>   | signal: 11 SIGSEGV
//   version: 0.1.0
//   pid: 1234
// The write is async-signal-safe: the folder is opened and the file name, version and time-zone
// offset are prepared at Start; the handler only formats into fixed buffers and calls openat/write.
// Only the first crash of a process is reported. The previous handlers run afterwards, so the
// process still ends as it would have (and sanitizers still report).
#include <filesystem>

namespace engine {

class CrashReporter {
 public:
  /// Installs the handlers (once) and prepares the crash folder of the current data folder; a
  /// later call after the data folder changed re-targets the folder. False when the folder cannot
  /// be made; the handlers then stay out.
  static bool Start();
  static bool started();
  /// Paths::DataDir()/"crashes".
  static std::filesystem::path Directory();
};

}  // namespace engine
