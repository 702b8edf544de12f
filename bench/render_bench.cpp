// Rendering cost of a busy scene: 500 vector sprites (some rotated, some tinted, two layers) and 10
// particle emitters, drawn offscreen at 1280 x 720. Goal: a whole frame under 4 ms. Also the cost
// of writing one such frame at 1920 x 1080 as a screenshot.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/FrameSinks.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SoftwareRasterizer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/VectorArt.h"

using namespace engine;

namespace {

std::vector<std::shared_ptr<const Sprite>> MakeSprites() {
  std::vector<std::shared_ptr<const Sprite>> out;
  VectorImage ball;
  ball.width = ball.height = 100;
  ball.shapes.push_back(Shape::MakeCircle(50, 50, 46).Fill({0.9f, 0.4f, 0.2f, 1}).Outline({0.1f, 0.1f, 0.1f, 1}, 4));
  ball.shapes.push_back(Shape::MakeEllipse(35, 35, 12, 8).Fill({1, 1, 1, 0.7f}));
  out.push_back(Sprite::FromVector(ball, "bench/ball"));
  VectorImage box;
  box.width = 120, box.height = 80;
  box.shapes.push_back(Shape::MakeRoundRect(2, 2, 116, 76, 14).Fill({0.2f, 0.5f, 0.9f, 1}).Outline({1, 1, 1, 1}, 3));
  out.push_back(Sprite::FromVector(box, "bench/box"));
  VectorImage tri;
  tri.width = tri.height = 90;
  tri.shapes.push_back(Shape::MakePolygon({{45, 4}, {86, 86}, {4, 86}}).Fill({0.3f, 0.8f, 0.3f, 1}));
  out.push_back(Sprite::FromVector(tri, "bench/tri"));
  return out;
}

/// The scene: sprites of 0.5 to 1.2 units over the whole view, emitters of ~100 live particles.
void BuildScene(World& world) {
  static const auto sprites = MakeSprites();
  Camera::CreateMain(world);
  std::mt19937 rng(42);
  std::uniform_real_distribution<float> x(-8.5f, 8.5f), y(-4.8f, 4.8f), size(0.5f, 1.2f), turn(0, 360);
  for (int i = 0; i < 500; ++i) {
    Object* o = world.CreateObject(std::to_string(i) + "s");
    o->transform().SetPosition({x(rng), y(rng), 0});
    const float s = size(rng);
    o->transform().SetLocalScale({s, s, 1});
    if (i % 4 == 0) o->transform().SetRotation(turn(rng));
    auto* r = o->AddComponent<SpriteRenderer>();
    r->SetSprite(sprites[size_t(i) % sprites.size()]);
    r->sortingLayerName = i % 2 ? "Gameplay" : "Background";
    r->sortingOrder = i % 7;
    if (i % 5 == 0) r->color = {1, 1, 1, 0.6f};
  }
  for (int i = 0; i < 10; ++i) {
    Object* o = world.CreateObject(std::to_string(i) + "fx");
    o->transform().SetPosition({-7.0f + 1.5f * float(i), -3, 0});
    o->SetActive(false);
    auto* ps = o->AddComponent<ParticleSystem>();
    ps->rateOverTime = 50;
    ps->startLifetime = 2;
    ps->startSpeed = 2;
    ps->startSpeedRandom = 2;
    ps->gravity = {0, -2};
    ps->startSize = 0.3f;
    ps->endSize = 0.05f;
    ps->startColor = {1, 0.8f, 0.2f, 1};
    ps->endColor = {1, 0.2f, 0.1f, 0};
    ps->sortingLayerName = "Gameplay";
    ps->sortingOrder = 10;
    ps->seed = uint32_t(i + 1);
    o->SetActive(true);
  }
  for (int i = 0; i < 120; ++i) world.Step(1.0f / 60);  // particles reach their steady count
}

/// A whole frame: the world steps, the frame is built and rasterised.
void BM_RenderFrame(benchmark::State& state) {
  World world;
  BuildScene(world);
  OffscreenRenderer offscreen(1280, 720, int(state.range(0)));
  for (auto _ : state) {
    world.Step(1.0f / 60);
    benchmark::DoNotOptimize(offscreen.Render(world).data());
  }
  state.counters["commands"] = double(offscreen.frame().list.size());
}
BENCHMARK(BM_RenderFrame)->Arg(0)->Arg(1)->ArgName("threads")->Unit(benchmark::kMillisecond);

/// Building the draw list alone (sorting, transforms, culling).
void BM_BuildFrame(benchmark::State& state) {
  World world;
  BuildScene(world);
  Frame frame;
  for (auto _ : state) {
    world.System<RenderSystem>().BuildFrame(1280, 720, frame);
    benchmark::DoNotOptimize(frame.list.commands().data());
  }
}
BENCHMARK(BM_BuildFrame)->Unit(benchmark::kMicrosecond);

/// Writing a screenshot: the busy scene rendered at 1920 x 1080, encoded to a PNG file.
void BM_WriteScreenshot(benchmark::State& state) {
  World world;
  BuildScene(world);
  OffscreenRenderer offscreen(1920, 1080);
  const Bitmap& image = offscreen.Render(world);
  const std::string file = (std::filesystem::temp_directory_path() / "storybet-bench-shot.png").string();
  std::string error;
  for (auto _ : state)
    if (!image.SavePng(file, error)) state.SkipWithError(error.c_str());
  std::error_code ec;
  state.counters["bytes"] = double(std::filesystem::file_size(file, ec));
  std::filesystem::remove(file, ec);
}
BENCHMARK(BM_WriteScreenshot)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
