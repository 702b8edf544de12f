// Frame times of a window run while a figure grows to a giant and stands there: a figure on the
// ground line, drawn at its size for half a second, grows to 15 times its size over half a second
// (as the love story's giant does) and then stands for two seconds. Prints the worst and the
// median frame of each phase in milliseconds (vertical sync off: a frame's time is its work).
// Run it under a display (Xvfb) with SDL_AUDIODRIVER=dummy where there is no sound card.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/anim/SkeletonAnimation.h"
#include "engine/app/Application.h"
#include "engine/core/Object.h"
#include "engine/io/Paths.h"
#include "engine/render/Camera.h"
#include "engine/render/FrameSinks.h"

namespace fs = std::filesystem;

namespace {

void Report(const char* phase, std::vector<double> frames) {
  std::sort(frames.begin(), frames.end());
  std::printf("%s: frames %zu worst %.2f ms median %.2f ms\n", phase, frames.size(), frames.back(), frames[frames.size() / 2]);
}

}  // namespace

int main(int argc, char** argv) {
  engine::Options options;
  options.dataDir = argc > 1 ? argv[1] : (fs::temp_directory_path() / "storybet-giant-frames").string();
  engine::Paths::SetDataDir(options.dataDir);
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  engine::Application app(options);
  std::string error;
  if (!app.Init(error) || !engine::InstallFrameSink(app, error)) {
    std::fprintf(stderr, "giant_frames: %s\n", error.c_str());
    return 1;
  }
  engine::Application::SetTargetFrameRate(100000);
  engine::Camera::CreateMain(app.world())->backgroundColor = {0.85f, 0.93f, 0.92f, 1};
  engine::Object* man = app.world().CreateObject("Giant");
  auto* skeleton = man->AddComponent<engine::SkeletonAnimation>();
  skeleton->skeletonName = "HumanNormal";
  skeleton->SetAnimation(0, "Idle", true);
  man->transform().SetPosition({-2, -3.3f, 0});
  auto timed = [&](int count, auto&& before) {
    std::vector<double> frames;
    for (int i = 0; i < count; ++i) {
      before(i);
      const auto start = std::chrono::steady_clock::now();
      app.Frame();
      frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    return frames;
  };
  timed(30, [](int) {});  // the first textures
  Report("at its size", timed(30, [](int) {}));
  Report("growing", timed(30, [&](int i) {
    const float s = 1 + 14 * float(i + 1) / 30;
    man->transform().SetLocalScale({s, s, 1});
  }));
  Report("a giant", timed(120, [](int) {}));
  return 0;
}
