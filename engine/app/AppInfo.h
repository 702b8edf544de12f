#pragma once
// The application's identity, fixed at build time in one place.
#include <string>

namespace engine {

class AppInfo {
 public:
  /// Reverse-domain identifier, as used in store links ("com.storybet.game").
  static const std::string& identifier();
  /// The build's version (the project version of the CMake build, e.g. "0.1.0").
  static const std::string& version();
  /// Product name shown to players ("storybet").
  static const std::string& productName();
};

}  // namespace engine
