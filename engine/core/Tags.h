#pragma once
// The object tags scene files may use: the engine's own ("Untagged", "MainCamera", "Player") and those a
// game adds at start-up (from a static initialiser, so every program of the game knows them
// before its first file is read). A tag that is not listed is a misspelling: scene files
// naming one are refused. Any thread.
#include <string>
#include <vector>

namespace engine {

class Tags {
 public:
  static bool Exists(const std::string& tag);
  /// Lists a tag; listing one twice is harmless.
  static void Add(const std::string& tag);
  /// Every listed tag, in the order listed.
  static std::vector<std::string> Names();
};

}  // namespace engine
