// routinecheck: refuses the step-routine forms that g++ 12 miscompiles (see RoutineFormCheck.h)
// anywhere in the sources, and shows the safe form for each place found.
//
//   routinecheck [ROOT]   scans engine/, game/, app/, tools/, tests/ and bench/ under ROOT (default:
//                         the current folder) for .h, .hpp, .cpp and .cc files
// Exit status: 0 when no such form is found, 1 when any is, 2 when ROOT holds none of the folders.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "tools/RoutineFormCheck.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  const fs::path root = argc > 1 ? fs::path(argv[1]) : fs::current_path();
  std::vector<fs::path> files;
  bool anyFolder = false;
  for (const char* folder : {"engine", "game", "app", "tools", "tests", "bench"}) {
    std::error_code ec;
    if (!fs::is_directory(root / folder, ec)) continue;
    anyFolder = true;
    for (auto it = fs::recursive_directory_iterator(root / folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
      const std::string ext = it->path().extension().string();
      if (it->is_regular_file(ec) && (ext == ".h" || ext == ".hpp" || ext == ".cpp" || ext == ".cc"))
        files.push_back(it->path());
    }
  }
  if (!anyFolder) {
    std::fprintf(stderr, "routinecheck: no source folders under %s\n", root.string().c_str());
    return 2;
  }
  std::sort(files.begin(), files.end());
  int found = 0;
  for (const fs::path& file : files) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    for (const routinecheck::Finding& f : routinecheck::Scan(text.str())) {
      std::printf("%s:%d: %s\n", fs::relative(file, root).string().c_str(), f.line, routinecheck::SafeForm(f.form));
      ++found;
    }
  }
  if (found > 0) {
    std::printf("routinecheck: %d place(s) to rewrite\n", found);
    return 1;
  }
  std::printf("routinecheck: %zu files, no lambda inside co_await, no routine from a temporary lambda\n",
              files.size());
  return 0;
}
