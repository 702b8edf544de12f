#pragma once
// Puts the game into a running application: random seed, preferences, the persistent game scene.
#include <string>

namespace engine {
class Application;
class World;
}  // namespace engine

class GameStartup {
 public:
  /// Applies the run's options and puts the loading screen (assets/scenes/Boot.json) up for the
  /// first frame; the game scene (assets/scenes/Game.json) is then read on a worker and built at
  /// the start of a later frame (the second in headless runs), and the boot screen goes in that
  /// frame. Returns false with a message when either file is missing or the loading screen cannot
  /// be built; when the game scene cannot be built its errors are logged and the application
  /// quits with status 1.
  static bool Start(engine::Application& app, std::string& error);
  /// Loads the game scene into a world at once (tests build one game after another with it).
  static bool LoadGameScene(engine::World& world, std::string& error);
};
