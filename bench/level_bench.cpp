// The level loop: a level scene loaded from its address until its stage is open, and one headless
// frame of an open stage (two figures with their choice buttons, the hand guide and the question
// interface), on the real game scene with the tests' stage. The frame also reports the heap
// allocations it makes (counted by this program's operator new): a steady frame makes none.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <memory>
#include <string>

#include "engine/core/World.h"
#include "engine/io/Log.h"
#include "engine/io/Paths.h"
#include "engine/io/Preferences.h"
#include "game/core/DataGame.h"
#include "game/core/GameStartup.h"
#include "game/core/LevelManager.h"
#include "stages/TestStage.h"

namespace {
std::atomic<size_t> allocations{0};
}  // namespace

// Every other form of new of the standard library comes here; the library's delete frees it.
void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}

namespace {

constexpr float kFrame = 1.0f / 60.0f;

/// A data folder, the tests' level scenes and a running game scene at main-story level 2.
class Game {
 public:
  Game() {
    dir_ = std::filesystem::temp_directory_path() / ("storybet-level-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    engine::Paths::SetDataDir(dir_);
    auto roots = engine::Paths::AssetRoots();
    roots.insert(roots.begin(), STORYBET_STAGE_DATA);
    engine::Paths::SetAssetRoots(roots);
    engine::Preferences::Open(dir_ / "prefs.json");
    engine::Preferences::SetInt(DataGame::openFirstGame, 1);
    engine::Preferences::SetInt(DataGame::openFirstPlayGame, 1);
    engine::Preferences::SetInt(DataGame::coinTotal, 500);
    engine::Preferences::SetInt(DataGame::levelMainStoryCurrent, 2);
    engine::Preferences::SetInt(DataGame::level_Start_Show_Inter_FBRemote, 100);
    engine::Log::SetQuiet(true);
    world = std::make_unique<engine::World>();
    std::string error;
    ok = GameStartup::LoadGameScene(*world, error);
    engine::Log::SetEnabled(false);
    for (int i = 0; i < 3; ++i) world->Step(kFrame);
  }
  ~Game() {
    world.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  LevelManager* levels() const { return LevelManager::instance.get(); }
  /// Loads the saved level and steps until its stage is open; false when it never opens.
  bool LoadUntilOpen() {
    levels()->LoadLevelSaved();
    for (int i = 0; i < 600; ++i) {
      if (levels()->StageBase() && !levels()->StageBase()->buttonSelects.empty()) return true;
      world->Step(kFrame);
    }
    return false;
  }

  std::unique_ptr<engine::World> world;
  bool ok = false;

 private:
  std::filesystem::path dir_;
};

void BM_LoadLevelScene(benchmark::State& state) {
  Game game;
  if (!game.ok) {
    state.SkipWithError("the game scene did not load");
    return;
  }
  for (auto _ : state) {
    if (!game.LoadUntilOpen()) {
      state.SkipWithError("the level did not open");
      return;
    }
    state.PauseTiming();
    game.levels()->DestroyLevel();
    game.world->Step(kFrame);  // the torn-down stage is removed at the frame's end
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LoadLevelScene)->Unit(benchmark::kMillisecond);

void BM_OpenStageFrame(benchmark::State& state) {
  Game game;
  if (!game.ok || !game.LoadUntilOpen()) {
    state.SkipWithError("the level did not open");
    return;
  }
  // Up to the question: the story waits there, so every measured frame is the same open stage.
  for (int i = 0; i < 600 && !game.levels()->StageBase()->isQuesting; ++i) game.world->Step(kFrame);
  for (int i = 0; i < 120; ++i) game.world->Step(kFrame);  // the question's interface settles
  const size_t before = allocations.load();
  for (auto _ : state) game.world->Step(kFrame);
  state.counters["allocations"] =
      benchmark::Counter(double(allocations.load() - before), benchmark::Counter::kAvgIterations);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OpenStageFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
