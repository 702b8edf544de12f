#pragma once
// The player's preferences: a process-wide key-value store of int32, float and string values,
// kept in one JSON file in the data folder.
//
// A Set changes memory only; Save writes the whole store. Save is atomic: the store is written
// to "<file>.tmp", flushed and synced, the current file becomes "<file>.bak" (the last good copy)
// and the temporary file is renamed over the file. On open, a file that cannot be read or parsed
// is moved aside as "<file>.corrupt-<n>" (logged as an error) and the ".bak" copy is used (an
// unreadable ".bak" is moved aside as "<file>.bak.corrupt-<n>" and the store starts empty). A file
// is corrupt when it is not JSON, holds a number no JSON reader takes (1e400), nests too deep, or
// holds a value its section cannot (an int beyond int32, a float beyond the float range). A
// leftover ".tmp" (a save cut short) is removed, or, when the file itself is missing because the
// save stopped between its two renames, it is complete and becomes the file.
//
// File format (keys of each map are the preference keys; a key lives in exactly one map):
//   {
//     "version": 1,
//     "ints":    {"coinTotal": 120},
//     "floats":  {"volume": 0.5},          // "NaN", "Infinity" and "-Infinity" as strings
//     "strings": {"playerName": "Ann"}
//   }
//
// All calls are thread-safe. The store opens lazily on first use at Paths::DataDir()/"prefs.json"
// unless Open chose another file first.
#include <cstdint>
#include <filesystem>
#include <string>

namespace engine {

class Preferences {
 public:
  /// The value of an int key; `def` when the key is absent or holds another type.
  static int32_t GetInt(const std::string& key, int32_t def = 0);
  static void SetInt(const std::string& key, int32_t value);
  /// The value of a float key; `def` when the key is absent or holds another type.
  static float GetFloat(const std::string& key, float def = 0.0f);
  static void SetFloat(const std::string& key, float value);
  /// The value of a string key; `def` when the key is absent or holds another type. A value (or
  /// key) that is not valid UTF-8 is written with each bad byte replaced by U+FFFD.
  static std::string GetString(const std::string& key, const std::string& def = "");
  static void SetString(const std::string& key, const std::string& value);
  /// True when the key holds a value of any type.
  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();
  /// Writes the store to its file (see the top of this header). False, with a log line, on failure;
  /// the previous file is then untouched. Within a frame of the application the write waits for
  /// the end of the frame and happens once however often Save is called (see DeferredSaves); it
  /// returns true then and a failure shows in the log.
  static bool Save();

  /// Binds the store to `file` and loads it, dropping every unsaved value (a save still waiting for
  /// the end of the frame is written to the old file first). Tests use it to reopen
  /// the store as a fresh process would.
  static void Open(const std::filesystem::path& file);
  /// The file the store is bound to (opens the default one when nothing is open yet).
  static std::filesystem::path File();
  /// The default file: Paths::DataDir()/"prefs.json".
  static std::filesystem::path DefaultFile();
};

}  // namespace engine
