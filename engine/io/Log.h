#pragma once
// The engine log. Info and warning lines are written only while the log is enabled (the game turns
// it on for debug runs); errors are always written. Lines go to stderr and, once a file is set, to
// that file (log.txt in the data folder).
#include <functional>
#include <string>
#include <string_view>

namespace engine {

class Log {
 public:
  enum class Level { Info, Warning, Error };
  static void SetEnabled(bool enabled);
  static bool enabled();
  /// Appends to this file from now on; an empty path stops file output. A file that cannot be
  /// opened is reported as an error line (on stderr and to the sink).
  static void SetFile(const std::string& path);
  /// Silences stderr (tests); the file and the sink still receive lines.
  static void SetQuiet(bool quiet);
  /// Receives every line written (tests use it to assert on diagnostics); empty removes it.
  static void SetSink(std::function<void(Level, const std::string&)> sink);

  static void Info(std::string_view line);
  static void Warning(std::string_view line);
  static void Error(std::string_view line);

 private:
  static void Write(Level level, std::string_view line);
};

}  // namespace engine
