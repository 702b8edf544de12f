#include "game/core/GameStartup.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "engine/app/Application.h"
#include "engine/core/Ref.h"
#include "engine/io/AssetLoader.h"
#include "engine/io/Log.h"
#include "engine/io/Paths.h"
#include "engine/io/SceneFile.h"
#include "engine/sdk/AdNetwork.h"
#include "game/core/ListExtension.h"

namespace {

constexpr const char* kGameScene = "scenes/Game.json";
constexpr const char* kBootScene = "scenes/Boot.json";

// The game scene's way in after the first frame: asked for once that frame has stepped (so that
// the frame shows the boot screen whatever the mode), built when read, then the boot screen goes.
struct GameSceneLoad {
  std::filesystem::path file;
  std::vector<engine::Ref<engine::Object>> boot;
  std::shared_ptr<engine::LoadTask> task;
  bool finished = false;

  void Advance(engine::Application& app) {
    if (finished) return;
    engine::World& world = app.world();
    if (!task) {
      task = world.System<engine::AssetLoader>().LoadSceneAsync(file);
      return;
    }
    if (!task->IsDone()) return;
    finished = true;
    if (!task->Errors().empty()) {
      // The loader has logged each error with its file and field.
      engine::Log::Error("GameStartup: the game scene " + file.string() + " could not be built");
      app.Quit(1);
      return;
    }
    // The game's own loading screen is up from its first frame, this one.
    for (auto& root : boot)
      if (root) world.Destroy(root.get());
    boot.clear();
  }
};

// The asset file of one of the start-up scenes, or none with `error` naming it.
std::optional<std::filesystem::path> FindScene(const char* relative, const char* what, std::string& error) {
  auto file = engine::Paths::FindAsset(relative);
  if (!file) error = std::string(what) + " " + relative + " is missing from the assets";
  return file;
}

// Builds a start-up scene into `world` at once; false with `what` and its errors in `error`.
bool BuildScene(const std::filesystem::path& file, engine::World& world, const char* what, std::string& error,
                std::vector<engine::Ref<engine::Object>>* roots = nullptr) {
  engine::SceneLoadResult result = engine::LoadSceneFile(file, world, nullptr);
  if (!result.ok()) {
    error = std::string(what) + " could not be built:";
    for (auto& e : result.errors) error += "\n  " + e;
    return false;
  }
  if (roots) *roots = std::move(result.roots);
  return true;
}

}  // namespace

bool GameStartup::LoadGameScene(engine::World& world, std::string& error) {
  auto file = FindScene(kGameScene, "the game scene", error);
  return file && BuildScene(*file, world, "the game scene", error);
}

bool GameStartup::Start(engine::Application& app, std::string& error) {
  const engine::Options& options = app.options();
  // Headless runs repeat: loads complete on a fixed frame (the application's worker service runs
  // inline) and the shared generator takes the seed.
  if (options.seed) {
    ListExtension::SetSeed(*options.seed);
    // The ad network's fills, failures and completions repeat with the run's seed too.
    engine::AdNetwork& ads = engine::AdNetwork::Of(app.world());
    engine::AdNetworkConfig config = ads.config();
    config.seed = *options.seed;
    ads.Configure(config);
  }
  auto game = FindScene(kGameScene, "the game scene", error);
  if (!game) return false;
  auto bootFile = FindScene(kBootScene, "the loading screen", error);
  std::vector<engine::Ref<engine::Object>> boot;
  if (!bootFile || !BuildScene(*bootFile, app.world(), "the loading screen", error, &boot)) return false;
  auto load = std::make_shared<GameSceneLoad>();
  load->file = *game;
  load->boot = std::move(boot);
  engine::Application* host = &app;  // the callback lives in the application
  app.AddFrameCallback([load, host] { load->Advance(*host); });
  return true;
}
