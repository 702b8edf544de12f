#pragma once
// The parsing half of scene files (see SceneFile.h): text to a checked SceneDesc, prefab
// instances expanded, references resolved to child paths. Touches no World and makes no
// component: each value is checked through its field's validate, into a value of its own. Any
// thread.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/io/SceneFile.h"

namespace engine {

class SceneParser {
 public:
  /// Null with at least one error appended when the text has a problem.
  static std::shared_ptr<const SceneDesc> Parse(std::string_view text, const std::string& file,
                                                std::vector<std::string>& errors);
  static std::shared_ptr<const SceneDesc> ParseFile(const std::filesystem::path& path,
                                                    std::vector<std::string>& errors);
};

}  // namespace engine
