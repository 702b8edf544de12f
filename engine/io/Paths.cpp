/*
 * Settles the data folder and finds asset files in an ordered list of roots. Both settings are
 * filled in on first use unless a setter came earlier, and share one mutex with a cache of
 * canonical folders. FindAsset checks the text of the path first, then looks in each root,
 * comparing canonical paths so that a link leading out of its root is passed over.
 */
#include "engine/io/Paths.h"

#include <cstdlib>
#include <memory>
#include <mutex>
#include <system_error>
#include <unordered_map>

namespace engine {

namespace fs = std::filesystem;

namespace {
struct PathState {
  std::mutex mutex;
  fs::path dataDir;
  // Replaced whole, never changed in place: a reader's snapshot stays valid while SetAssetRoots runs.
  std::shared_ptr<const std::vector<fs::path>> roots;
  // Canonical forms of the asset folders seen so far: a scene looks up hundreds of files in a
  // few folders, and each canonical form costs a system call per path component.
  std::unordered_map<std::string, fs::path> canonicalDirs;
};
PathState& State() {
  static PathState s;
  return s;
}
}  // namespace

fs::path Paths::DataDir() {
  std::lock_guard lock(State().mutex);
  // The choice is kept until SetDataDir replaces it, so later changes to the environment have no
  // effect. An empty variable counts as unset: with only HOME=/home/u the result is
  // /home/u/.local/share/storybet.
  if (State().dataDir.empty()) {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    if (xdg && *xdg) State().dataDir = fs::path(xdg) / "storybet";
    else if (home && *home) State().dataDir = fs::path(home) / ".local" / "share" / "storybet";
    else State().dataDir = fs::current_path() / "storybet-data";
  }
  // Repeated on each call, so a folder deleted meanwhile is made again; the path is returned even
  // when this fails.
  std::error_code ec;
  fs::create_directories(State().dataDir, ec);
  return State().dataDir;
}

void Paths::SetDataDir(const fs::path& dir) {
  std::lock_guard lock(State().mutex);
  State().dataDir = dir;
}

namespace {
std::shared_ptr<const std::vector<fs::path>> RootsSnapshot() {
  std::lock_guard lock(State().mutex);
  // Null means not chosen yet. An empty list from SetAssetRoots is not null, so the defaults do
  // not come back.
  if (!State().roots) {
    std::vector<fs::path> roots;
    if (const char* env = std::getenv("STORYBET_ASSETS"); env && *env) roots.emplace_back(env);
#ifdef STORYBET_BUILD_ASSETS
    roots.emplace_back(STORYBET_BUILD_ASSETS);
#endif
#ifdef STORYBET_SOURCE_ASSETS
    roots.emplace_back(STORYBET_SOURCE_ASSETS);
#endif
    State().roots = std::make_shared<const std::vector<fs::path>>(std::move(roots));
  }
  return State().roots;
}
}  // namespace

std::vector<fs::path> Paths::AssetRoots() { return *RootsSnapshot(); }

void Paths::SetAssetRoots(std::vector<fs::path> roots) {
  std::lock_guard lock(State().mutex);
  State().roots = std::make_shared<const std::vector<fs::path>>(std::move(roots));
  State().canonicalDirs.clear();
}

bool Paths::IsSafeRelative(const std::string& relative) {
  if (relative.empty() || relative.find('\0') != std::string::npos) return false;
  fs::path p(relative);
  if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) return false;
  // Compares whole components: "a/../b" is refused, while "a..b/c" passes.
  for (const auto& part : p)
    if (part == "..") return false;
  return true;
}

namespace {
fs::path CanonicalDir(const fs::path& dir, std::error_code& ec) {
  {
    std::lock_guard lock(State().mutex);
    auto it = State().canonicalDirs.find(dir.string());
    if (it != State().canonicalDirs.end()) return it->second;
  }
  // Done without the lock, as it reads the disk. Two threads may resolve the same folder; emplace
  // then keeps the first entry.
  fs::path canon = fs::weakly_canonical(dir, ec);
  if (ec) return {};
  std::lock_guard lock(State().mutex);
  State().canonicalDirs.emplace(dir.string(), canon);
  return canon;
}
}  // namespace

std::optional<fs::path> Paths::FindAsset(const std::string& relative) {
  if (!IsSafeRelative(relative)) return std::nullopt;
  const auto roots = RootsSnapshot();
  for (const auto& root : *roots) {
    std::error_code ec;
    fs::path candidate = root / relative;
    if (!fs::is_regular_file(candidate, ec)) continue;
    // A symlink inside the assets could still point outside them.
    fs::path canonRoot = CanonicalDir(root, ec);
    if (ec) continue;
    // A file that is itself a link needs full resolution; for others the cached canonical parent
    // plus the file name is enough.
    fs::path canon = fs::is_symlink(fs::symlink_status(candidate, ec)) ? fs::weakly_canonical(candidate, ec)
                                                                       : CanonicalDir(candidate.parent_path(), ec) /
                                                                             candidate.filename();
    if (ec) continue;
    auto rel = canon.lexically_relative(canonRoot);
    // With root /a/assets, a link to /a/other/x.png gives "../other/x.png" and is skipped, while
    // /a/assets/ui/x.png gives "ui/x.png".
    if (rel.empty() || *rel.begin() == "..") continue;
    return candidate;
  }
  return std::nullopt;
}

}  // namespace engine
