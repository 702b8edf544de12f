// Frame times of a window run of the game while every clip is played once: one clip starts per
// frame (each on its own source), then the run goes on until the last one has sounded for a second.
// Prints the worst and the median frame and the longest load-and-start of one clip, in
// milliseconds (the display's vertical sync is off, so a frame's time is its work). Run it under a display (Xvfb) with
// SDL_AUDIODRIVER=dummy when the machine has no sound card; bench/startup_compare.py does.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioSource.h"
#include "engine/io/Paths.h"
#include "engine/render/FrameSinks.h"
#include "game/core/GameStartup.h"
#include "game/core/LevelManager.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  engine::Options options;
  options.dataDir = argc > 1 ? argv[1] : (fs::temp_directory_path() / "storybet-clip-frames").string();
  engine::Paths::SetDataDir(options.dataDir);
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");  // time the work, not the wait for the display
  engine::Application app(options);
  std::string error;
  if (!app.Init(error) || !engine::InstallFrameSink(app, error) || !GameStartup::Start(app, error)) {
    std::fprintf(stderr, "clip_frames: %s\n", error.c_str());
    return 1;
  }
  std::set<std::string> names;  // every clip of the game, by resource path
  for (const fs::path& root : engine::Paths::AssetRoots()) {
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator(); ++it)
      if (it->path().extension() == ".wav") names.insert(fs::relative(it->path(), root).replace_extension().string());
  }
  // Start-up frames (the game scene's reading and building, its first textures and text) are not
  // the clips' doing: let them pass.
  for (int i = 0; i < 6000 && !LevelManager::instance; ++i) app.Frame();
  for (int i = 0; i < 30; ++i) app.Frame();
  // After the game scene, which holds the game to its own frame rate.
  engine::Application::SetTargetFrameRate(100000);
  std::vector<double> frames;
  double worstPlay = 0;  // loading a clip and starting it
  auto name = names.begin();
  for (int tail = 0; tail < 60;) {
    if (name != names.end()) {
      const auto start = std::chrono::steady_clock::now();
      auto* source = app.world().CreateObject("clip")->AddComponent<engine::AudioSource>();
      source->SetClip(engine::Resources::LoadAudio(*name++));
      source->Play();
      worstPlay = std::max(worstPlay, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    } else {
      ++tail;
    }
    const auto start = std::chrono::steady_clock::now();
    app.Frame();
    frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  if (std::getenv("CLIP_FRAMES_ALL"))
    for (size_t i = 0; i < frames.size(); ++i) std::printf("%zu %.2f\n", i, frames[i]);
  std::vector<double> sorted = frames;
  std::sort(sorted.begin(), sorted.end());
  std::printf("clips %zu frames %zu worst %.2f ms median %.2f ms, worst first play %.3f ms (sound back end: %s)\n",
              names.size(), frames.size(), sorted.back(), sorted[sorted.size() / 2], worstPlay,
              engine::Audio::backend().name());
  return 0;
}
