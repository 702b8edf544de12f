// scenecheck: checks scene and prefab files the way the game loads them (parse, build into a
// scratch world, resolve references) and prints every problem, one per line.
//
//   scenecheck [FILE...]   the given files, or every *.json under the asset roots' scenes/ and
//                          Prefabs/ folders
// Exit status: 0 when every file is clean, 1 when any has a problem, 2 on bad usage.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "engine/io/Log.h"
#include "engine/io/Paths.h"
#include "engine/io/SceneFile.h"

namespace fs = std::filesystem;

namespace {

// Every scene file of the asset roots; a file an earlier root provides hides the same relative
// path in later roots, as Paths::FindAsset does.
std::vector<fs::path> AssetSceneFiles() {
  std::vector<fs::path> files;
  std::set<std::string> seen;
  for (const auto& root : engine::Paths::AssetRoots()) {
    for (const char* folder : {"scenes", "Prefabs"}) {
      std::error_code ec;
      fs::path dir = root / folder;
      if (!fs::is_directory(dir, ec)) continue;
      std::vector<fs::path> found;
      for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
           it.increment(ec))
        if (it->is_regular_file(ec) && it->path().extension() == ".json") found.push_back(it->path());
      std::sort(found.begin(), found.end());
      for (auto& f : found)
        if (seen.insert(f.lexically_relative(root).generic_string()).second) files.push_back(f);
    }
  }
  return files;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<fs::path> files;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "-h" || a == "--help") {
      std::printf("usage: scenecheck [FILE...]\n"
                  "Checks scene files; with no FILE, every *.json under the asset roots' scenes/ and Prefabs/.\n");
      return 0;
    }
    if (!a.empty() && a[0] == '-') {
      std::fprintf(stderr, "scenecheck: unknown option %s\n", a.c_str());
      return 2;
    }
    files.emplace_back(a);
  }
  if (argc == 1) files = AssetSceneFiles();

  // Components may log while being built; the report is what this tool prints.
  engine::Log::SetEnabled(false);
  size_t errorCount = 0, badFiles = 0;
  for (const auto& f : files) {
    auto errors = engine::SceneFile::CheckFile(f);
    for (const auto& e : errors) std::printf("%s\n", e.c_str());
    errorCount += errors.size();
    if (!errors.empty()) ++badFiles;
  }
  std::fprintf(stderr, "scenecheck: %zu file(s) checked, %zu with problems, %zu error(s)\n", files.size(), badFiles,
               errorCount);
  return errorCount ? 1 : 0;
}
