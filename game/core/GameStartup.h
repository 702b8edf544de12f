#pragma once
// Puts the game into a running application: random seed, preferences, the persistent game scene.
#include <string>

namespace engine {
class Application;
class World;
}  // namespace engine

class GameStartup {
 public:
  /// Applies the run's options and loads assets/scenes/Game.json into the application's world.
  /// Returns false with a message when the game scene cannot be built.
  static bool Start(engine::Application& app, std::string& error);
  /// Loads the game scene into a world (tests build one game after another with it).
  static bool LoadGameScene(engine::World& world, std::string& error);
};
