#include "game/core/GameStartup.h"

#include "engine/app/Application.h"
#include "engine/io/AssetLoader.h"
#include "engine/io/Paths.h"
#include "engine/io/SceneFile.h"
#include "engine/sdk/AdNetwork.h"
#include "game/core/ListExtension.h"

bool GameStartup::LoadGameScene(engine::World& world, std::string& error) {
  auto file = engine::Paths::FindAsset("scenes/Game.json");
  if (!file) {
    error = "the game scene scenes/Game.json is missing from the assets";
    return false;
  }
  engine::SceneLoadResult result = engine::LoadSceneFile(file->string(), world, nullptr);
  if (!result.ok()) {
    error = "the game scene could not be built:";
    for (auto& e : result.errors) error += "\n  " + e;
    return false;
  }
  return true;
}

bool GameStartup::Start(engine::Application& app, std::string& error) {
  const engine::Options& options = app.options();
  // Headless runs repeat: loads complete on a fixed frame and the shared generator takes the seed.
  engine::AssetLoader::SetDeterministic(options.headless);
  if (options.seed) {
    ListExtension::SetSeed(*options.seed);
    // The ad network's fills, failures and completions repeat with the run's seed too.
    engine::AdNetwork& ads = engine::AdNetwork::Of(app.world());
    engine::AdNetworkConfig config = ads.config();
    config.seed = *options.seed;
    ads.Configure(config);
  }
  return LoadGameScene(app.world(), error);
}
