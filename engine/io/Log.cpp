/*
 * Filters, formats and delivers log lines: the level calls all go through Write, which drops lines
 * that are switched off, prints the rest to stderr and the log file, and hands the unprefixed text
 * to the sink. One mutex guards the settings and the file handle, so lines from several threads do
 * not mix.
 */
#include "engine/io/Log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace engine {

namespace {
struct LogState {
  std::mutex mutex;
  bool enabled = true;
  bool quiet = false;
  std::FILE* file = nullptr;
  std::function<void(Log::Level, const std::string&)> sink;
};
LogState& State() {
  static LogState s;
  return s;
}
const char* Prefix(Log::Level l) {
  switch (l) {
    case Log::Level::Info: return "";
    case Log::Level::Warning: return "warning: ";
    case Log::Level::Error: return "error: ";
  }
  return "";
}
}  // namespace

void Log::SetEnabled(bool e) {
  std::lock_guard lock(State().mutex);
  State().enabled = e;
}
bool Log::enabled() {
  std::lock_guard lock(State().mutex);
  return State().enabled;
}
void Log::SetQuiet(bool q) {
  std::lock_guard lock(State().mutex);
  State().quiet = q;
}
void Log::SetFile(const std::string& path) {
  // Filled under the lock but reported after it: Error ends in Write, which takes the same
  // non-recursive mutex and would deadlock.
  std::string failure;
  {
    std::lock_guard lock(State().mutex);
    if (State().file) std::fclose(State().file);
    State().file = path.empty() ? nullptr : std::fopen(path.c_str(), "a");
    if (!path.empty() && !State().file) failure = std::strerror(errno);
  }
  // Said on stderr and to the sink, the outputs that are left.
  if (!failure.empty()) Error("cannot open the log file '" + path + "' (" + failure + "); no lines are kept in a file");
}
void Log::SetSink(std::function<void(Level, const std::string&)> sink) {
  std::lock_guard lock(State().mutex);
  State().sink = std::move(sink);
}
void Log::Info(std::string_view line) { Write(Level::Info, line); }
void Log::Warning(std::string_view line) { Write(Level::Warning, line); }
void Log::Error(std::string_view line) { Write(Level::Error, line); }

void Log::Write(Level level, std::string_view line) {
  std::function<void(Level, const std::string&)> sink;
  std::string text(line);
  {
    std::lock_guard lock(State().mutex);
    LogState& s = State();
    if (level != Level::Error && !s.enabled) return;
    if (!s.quiet) std::fprintf(stderr, "%s%s\n", Prefix(level), text.c_str());
    if (s.file) {
      std::fprintf(s.file, "%s%s\n", Prefix(level), text.c_str());
      // Pushes the line out of the stdio buffer at once, so a crash right after does not lose it.
      std::fflush(s.file);
    }
    // Copied so that the call below runs without the lock; a sink that calls back into Log does
    // not deadlock.
    sink = s.sink;
  }
  if (sink) sink(level, text);
}

}  // namespace engine
