// The game's own start-up (as app/main.cpp runs it, with storybet's options) that prints on stdout
// the monotonic clock when its first frame has been presented ("first-frame"), again when that
// frame has ended ("frame-end"), and when the first frame with the game scene built has ended with
// start-up's saves written ("scene-frame-end"); then it quits in the usual orderly way. bench/startup_compare.py reads the lines to time the start against the bare programs,
// which print "first-frame" at the same point.
#include <cstdio>
#include <memory>
#include <string>

#include "engine/app/Application.h"
#include "engine/io/Log.h"
#include "engine/io/Paths.h"
#include "engine/render/FrameSinks.h"
#include "first_frame_clock.h"
#include "game/core/GameStartup.h"
#include "game/core/LevelManager.h"

namespace {

// The sink the game would install, noting when its first Present has returned.
class FirstPresent : public engine::FrameSink {
 public:
  explicit FirstPresent(std::unique_ptr<engine::FrameSink> inner) : inner_(std::move(inner)) {}
  void Present(engine::World& world) override {
    inner_->Present(world);
    if (!done_) PrintClock("first-frame");
    done_ = true;
  }

 private:
  std::unique_ptr<engine::FrameSink> inner_;
  bool done_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  engine::Options options;
  std::string error;
  if (!engine::Options::Parse(argc, argv, options, error)) {
    std::fprintf(stderr, "first_frame: %s\n", error.c_str());
    return 2;
  }
  if (!options.dataDir.empty()) engine::Paths::SetDataDir(options.dataDir);
  engine::Log::SetFile((engine::Paths::DataDir() / "log.txt").string());
  engine::Application app(options);
  if (!app.Init(error)) {
    std::fprintf(stderr, "first_frame: %s\n", error.c_str());
    return 1;
  }
  std::unique_ptr<engine::FrameSink> sink;
  if (app.headless()) {
    sink = std::make_unique<engine::NullFrameSink>();
  } else {
    auto window = std::make_unique<engine::WindowFrameSink>(app.window());
    if (!window->ok()) {
      std::fprintf(stderr, "first_frame: %s\n", window->error().c_str());
      return 1;
    }
    sink = std::move(window);
  }
  app.SetFrameSink(std::make_unique<FirstPresent>(std::move(sink)));
  if (!GameStartup::Start(app, error)) {
    std::fprintf(stderr, "first_frame: %s\n", error.c_str());
    return 1;
  }
  app.Frame();
  PrintClock("frame-end");
  // The game scene is built at the start of a later frame (the second, headless).
  for (int frame = 0; frame < 6000 && !LevelManager::instance && !app.quitRequested(); ++frame) app.Frame();
  if (!LevelManager::instance) {
    std::fprintf(stderr, "first_frame: the game scene was not built\n");
    return 1;
  }
  PrintClock("scene-frame-end");
  app.Quit();
  return app.Run();
}
