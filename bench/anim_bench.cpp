// Cost of a crowd of figures per frame: advancing and posing their skeletons, and emitting their
// draw commands (part rasters are made once, so steady frames only place quads).
#include <benchmark/benchmark.h>

#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/World.h"
#include "engine/render/DrawList.h"

using namespace engine;

namespace {

struct Crowd {
  World world;
  std::vector<SkeletonAnimation*> figures;
  explicit Crowd(int n) {
    const char* anims[] = {"Walk", "Run", "Idle", "Slash"};
    for (int i = 0; i < n; ++i) {
      auto* s = world.CreateObject("Figure")->AddComponent<SkeletonAnimation>();
      s->skeletonName = "HumanNormal";
      s->transform().SetPosition({float(i % 10) - 5, float(i / 10) - 3, 0});
      s->SetAnimation(0, anims[i % 4], true);
      figures.push_back(s);
    }
  }
};

void BM_AdvanceAndPose(benchmark::State& state) {
  Crowd crowd(static_cast<int>(state.range(0)));
  for (auto _ : state) crowd.world.Step(1.0f / 60);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AdvanceAndPose)->Arg(10)->Arg(50);

void BM_EmitDraws(benchmark::State& state) {
  Crowd crowd(static_cast<int>(state.range(0)));
  DrawList list;
  for (auto _ : state) {
    list.Reset(1920, 1080);
    list.SetSpace(Affine2D::TRS({960, 540, 0}, 0, {108, -108, 1}), {0, 0, 1920, 1080});
    for (auto* f : crowd.figures) f->Draw(list);
    benchmark::DoNotOptimize(list.size());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_EmitDraws)->Arg(10)->Arg(50);

}  // namespace

BENCHMARK_MAIN();
