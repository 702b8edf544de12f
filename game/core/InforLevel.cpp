/*
 * Searches and validates the ";"-separated level lists piece by piece, and checks level counts
 * against the same upper limit.
 */
#include "game/core/InforLevel.h"

#include <cctype>

bool InforLevel::ListHasLevel(const std::string& list, int level) {
  const std::string wanted = std::to_string(level);
  size_t start = 0;
  while (start <= list.size()) {
    size_t end = list.find(';', start);
    if (end == std::string::npos) end = list.size();
    // Whole pieces are compared, not substrings: in "3;12" the pieces are "3" and "12", so level 1
    // is not found.
    if (end > start && list.compare(start, end - start, wanted) == 0) return true;
    start = end + 1;
  }
  return false;
}

std::string InforLevel::CheckList(const std::string& list) {
  if (list.empty()) return {};
  size_t start = 0;
  while (true) {
    size_t end = list.find(';', start);
    if (end == std::string::npos) end = list.size();
    const std::string piece = list.substr(start, end - start);
    // ListHasLevel compares text, so "07" would never match level 7 and is refused here. Four
    // digits at most keep std::stoi in range.
    bool digits = !piece.empty() && piece.size() <= 4 && piece[0] != '0';
    for (char c : piece) digits = digits && std::isdigit(static_cast<unsigned char>(c));
    if (!digits || std::stoi(piece) > kMaxLevel)
      return "expected level numbers 1.." + std::to_string(kMaxLevel) + " separated by ';', found '" + list + "'";
    if (end == list.size()) return {};
    start = end + 1;
  }
}

std::string InforLevel::CheckCount(const int& count) {
  if (count >= 0 && count <= kMaxLevel) return {};
  return "expected a level count 0.." + std::to_string(kMaxLevel) + ", found " + std::to_string(count);
}
