#pragma once
// Where things live: the user's data folder and the asset roots. Any thread.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Paths {
 public:
  /// The data folder: the --data-dir value when set, else $XDG_DATA_HOME/storybet, else
  /// ~/.local/share/storybet. Created on first use.
  static std::filesystem::path DataDir();
  static void SetDataDir(const std::filesystem::path& dir);

  /// Asset roots searched in order: build products (generated sounds) first, then the sources. A
  /// copy: parse workers read the roots while the main thread may set them.
  static std::vector<std::filesystem::path> AssetRoots();
  static void SetAssetRoots(std::vector<std::filesystem::path> roots);
  /// The first existing file for a path relative to the asset roots; none when absent or when the
  /// path is absolute or would leave the roots.
  static std::optional<std::filesystem::path> FindAsset(const std::string& relative);
  /// True when `relative` is a plain relative path that stays inside a root (no "..", not absolute).
  static bool IsSafeRelative(const std::string& relative);
};

}  // namespace engine
