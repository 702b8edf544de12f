/*
 * Each string is a function-local static built on first call, so callers may keep the returned
 * reference; building without STORYBET_VERSION stops with an error.
 */
#include "engine/app/AppInfo.h"

#ifndef STORYBET_VERSION
#error "STORYBET_VERSION comes from the build (CMakeLists.txt)"
#endif

namespace engine {

const std::string& AppInfo::identifier() {
  static const std::string id = "com.storybet.game";
  return id;
}

const std::string& AppInfo::version() {
  static const std::string v = STORYBET_VERSION;
  return v;
}

const std::string& AppInfo::productName() {
  static const std::string name = "storybet";
  return name;
}

}  // namespace engine
