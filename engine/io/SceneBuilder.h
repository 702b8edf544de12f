#pragma once
// The building half of scene files (see SceneFile.h): a checked SceneDesc made into objects and
// components inside one World batch, references bound, then the creation hooks. Main thread.
#include <string>
#include <vector>

#include "engine/io/SceneFile.h"

namespace engine {

class SceneBuilder {
 public:
  /// The root objects made under `parent` (nullptr: scene roots). On an error nothing stays alive
  /// (objects already made are destroyed before any hook ran), no root is returned and `errors`
  /// holds why.
  static std::vector<Object*> Build(const SceneDesc& scene, World& world, Object* parent,
                                    std::vector<std::string>& errors);
};

}  // namespace engine
