#pragma once
// Names of object layers (0..31) and the ordered list of sorting layers: the defaults below, which
// no project file changes (tests do, through SetName, SetOrder and Ensure). Any thread, under one
// lock.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class Layers {
 public:
  static constexpr int kCount = 32;
  /// Index of a named layer, or -1.
  static int NameToLayer(const std::string& name);
  /// Name of a layer, or "" when unnamed.
  static std::string LayerToName(int layer);
  static void SetName(int layer, const std::string& name);
  /// Bit mask of the named layers; unknown names add nothing.
  static uint32_t GetMask(const std::vector<std::string>& names);
  static void ResetDefaults();
};

class SortingLayers {
 public:
  /// Drawing rank of a sorting layer (lower draws first); unknown names rank like "Default".
  static int Rank(const std::string& name);
  /// A copy: parse workers rank layers while the main thread may change the order.
  static std::vector<std::string> Names();
  /// True when the order holds this name.
  static bool Exists(const std::string& name);
  /// Replaces the order; "Default" is added at the front when missing.
  static void SetOrder(std::vector<std::string> names);
  /// Adds a name at the end of the order when it is not known yet.
  static void Ensure(const std::string& name);
  static void ResetDefaults();
};

}  // namespace engine
