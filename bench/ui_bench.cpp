// UI costs per frame: layout of a canvas, a touch's raycast, and building the draw commands of a
// screen of buttons with cached text labels.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

/// A canvas with `count` buttons in a grid, each with a text label.
struct ButtonGrid {
  // Lays the buttons out 19 to a row, 100 apart across and 50 up, starting at (-900, -500): button
  // 20 is at (-800, -450). The 90 x 40 size leaves a gap of 10 both ways, so neighbours do not
  // overlap.
  explicit ButtonGrid(int count) {
    Screen::ResetSize();
    Camera::CreateMain(world);
    Object* root = world.CreateObject("Canvas");
    root->AddComponent<RectTransform>();
    canvas = root->AddComponent<Canvas>();
    for (int i = 0; i < count; ++i) {
      Object* b = world.CreateObject("Button " + std::to_string(i), root);
      RectTransform* rt = b->AddComponent<RectTransform>();
      rt->sizeDelta = {90, 40};
      rt->SetAnchoredPosition({-900.0f + float(i % 19) * 100, -500.0f + float(i / 19) * 50});
      b->AddComponent<Image>();
      b->AddComponent<Button>();
      Object* l = world.CreateObject("Label", b);
      RectTransform* lrt = l->AddComponent<RectTransform>();
      // Anchors at opposite corners with no extra size stretch the label over its whole button.
      lrt->anchorMin = {0, 0};
      lrt->anchorMax = {1, 1};
      lrt->sizeDelta = {0, 0};
      Text* t = l->AddComponent<Text>();
      // The number differs for each button (0, 10, 20 and so on), so no two labels have the same
      // text.
      t->text = "<sprite=0> " + std::to_string(i * 10);
      t->fontSize = 24;
      t->color = Color::Black();
      // Labels are left out of raycasts, so a touch on the text is not caught by the label lying
      // over its button.
      t->raycastTarget = false;
    }
    // One frame is run here so that the benchmarks start from a canvas that has already been
    // through a step.
    world.Step(1.0f / 60);
  }
  World world;
  // Points at a component living in `world`, so it is valid only as long as the grid is.
  Canvas* canvas = nullptr;
};

void BM_CanvasLayout(benchmark::State& state) {
  ButtonGrid grid(int(state.range(0)));
  for (auto _ : state) grid.canvas->UpdateLayout();
  // Items are buttons, so the reported rate is per button with its label included.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CanvasLayout)->Arg(50)->Arg(400);

void BM_TouchRaycast(benchmark::State& state) {
  ButtonGrid grid(int(state.range(0)));
  EventSystem& es = grid.world.System<EventSystem>();
  // The same point is used at both sizes, but the grid under it differs: 50 buttons fill only the
  // rows from y = -500 to -400, while 400 reach y = 550, with button 199 at (0, 0).
  for (auto _ : state) benchmark::DoNotOptimize(es.Raycast({961, 541}));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TouchRaycast)->Arg(50)->Arg(400);

void BM_BuildUiFrame(benchmark::State& state) {
  ButtonGrid grid(int(state.range(0)));
  RenderSystem& rs = grid.world.System<RenderSystem>();
  // The same Frame is passed to each build, so the loop does not time creating and destroying one.
  Frame frame;
  rs.BuildFrame(1920, 1080, frame);  // first frame rasterises the labels
  for (auto _ : state) {
    rs.BuildFrame(1920, 1080, frame);
    benchmark::DoNotOptimize(frame.list.size());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BuildUiFrame)->Arg(50)->Arg(400);

}  // namespace

BENCHMARK_MAIN();
