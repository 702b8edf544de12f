#include "game/core/InforLevel.h"

bool InforLevel::ListHasLevel(const std::string& list, int level) {
  const std::string wanted = std::to_string(level);
  size_t start = 0;
  while (start <= list.size()) {
    size_t end = list.find(';', start);
    if (end == std::string::npos) end = list.size();
    if (end > start && list.compare(start, end - start, wanted) == 0) return true;
    start = end + 1;
  }
  return false;
}
