// Loading the skeleton data of every figure kind from its files (reading, parsing and resolving
// the animations), as a run that meets each kind once does. STORYBET_BENCH_ASSETS=DIR puts DIR
// before the asset roots, to compare data written another way.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/anim/SkeletonData.h"
#include "engine/io/Paths.h"

using namespace engine;

namespace {

std::vector<std::string> Kinds() {
  if (const char* dir = std::getenv("STORYBET_BENCH_ASSETS")) {
    std::vector<std::filesystem::path> roots = Paths::AssetRoots();
    roots.insert(roots.begin(), dir);
    Paths::SetAssetRoots(roots);
  }
  std::vector<std::string> kinds;
  for (const auto& root : Paths::AssetRoots()) {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(root / "skeletons", ec))
      if (e.path().extension() == ".json") kinds.push_back(e.path().stem().string());
    if (!kinds.empty()) break;  // the first root with skeletons, as loading finds them
  }
  return kinds;
}

void BM_LoadEveryKind(benchmark::State& state) {
  static const std::vector<std::string> kinds = Kinds();
  for (auto _ : state) {
    SkeletonData::ClearCache();
    for (const std::string& k : kinds) benchmark::DoNotOptimize(SkeletonData::Load(k));
  }
  state.counters["kinds"] = double(kinds.size());
  state.counters["perKind"] =
      benchmark::Counter(double(kinds.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LoadEveryKind)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
