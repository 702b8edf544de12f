// One update of the tweening service with 1000 active tweens on 1000 objects (goal: under 100 us).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/tween/Tweens.h"

namespace {

using namespace engine;

// Half the objects are children, so world-space writes walk a parent chain as in a scene.
std::vector<Object*> MakeObjects(World& world, int count) {
  std::vector<Object*> objects;
  Object* parent = world.CreateObject("parent");
  parent->transform().SetLocalRotation(15);
  for (int i = 0; i < count; ++i) {
    std::string name = "o";
    name += std::to_string(i);
    objects.push_back(world.CreateObject(name, i % 2 ? parent : nullptr));
  }
  return objects;
}

// Every tween loops for ever, so the count of active tweens stays the same over the run.
void BM_TweenUpdate(benchmark::State& state) {
  World world;
  const int count = static_cast<int>(state.range(0));
  std::vector<Object*> objects = MakeObjects(world, count);
  for (int i = 0; i < count; ++i) {
    Object* o = objects[i];
    const float f = static_cast<float>(i);
    Tween t;
    switch (i % 5) {
      case 0: t = Tweens::Move(o, {f, 2, 0}, 1.0f); break;
      case 1: t = Tweens::MoveX(o, f, 0.5f).SetEase(Ease::OutQuad); break;
      case 2: t = Tweens::Jump(o, {f, 0, 0}, 1.5f, 1, 0.75f); break;
      case 3: t = Tweens::Rotate(o, 360, 2.0f); break;
      case 4: t = Tweens::Scale(o, 1.5f, 0.3f).SetEase(Ease::OutBack); break;
    }
    t.SetLoops(-1, LoopType::Yoyo);
  }
  world.Step(1.0f / 60);  // they start
  TweenSystem& tweens = world.System<TweenSystem>();
  for (auto _ : state) tweens.OnUpdate();
  state.counters["active"] = static_cast<double>(tweens.activeCount());
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_TweenUpdate)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The same count as sequences: a move, an interval and a callback each.
void BM_SequenceUpdate(benchmark::State& state) {
  World world;
  const int count = static_cast<int>(state.range(0));
  std::vector<Object*> objects = MakeObjects(world, count);
  long long calls = 0;
  for (int i = 0; i < count; ++i) {
    auto s = Tweens::Sequence(world);
    s.Append(Tweens::MoveX(objects[i], static_cast<float>(i), 1.0f));
    s.AppendInterval(0.25f).AppendCallback([&calls] { ++calls; });
    s.SetLoops(-1);
  }
  world.Step(1.0f / 60);
  TweenSystem& tweens = world.System<TweenSystem>();
  for (auto _ : state) tweens.OnUpdate();
  benchmark::DoNotOptimize(calls);
  state.counters["active"] = static_cast<double>(tweens.activeCount());
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_SequenceUpdate)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
