/*
 * Keeps one process-wide list of tag names behind a mutex; a lookup is a linear search, and
 * readers of the whole list get a copy.
 */
#include "engine/core/Tags.h"

#include <algorithm>
#include <mutex>

namespace engine {

namespace {
struct TagState {
  std::mutex mutex;
  std::vector<std::string> names{"Untagged", "MainCamera", "Player"};
};
// Built on first call, so Add works from another file's static initialiser in whatever order they
// run.
TagState& State() {
  static TagState s;
  return s;
}
}  // namespace

bool Tags::Exists(const std::string& tag) {
  std::lock_guard lock(State().mutex);
  const auto& names = State().names;
  return std::find(names.begin(), names.end(), tag) != names.end();
}

void Tags::Add(const std::string& tag) {
  std::lock_guard lock(State().mutex);
  auto& names = State().names;
  if (std::find(names.begin(), names.end(), tag) == names.end()) names.push_back(tag);
}

std::vector<std::string> Tags::Names() {
  std::lock_guard lock(State().mutex);
  return State().names;
}

}  // namespace engine
