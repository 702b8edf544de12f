// One headless frame of a world with 200 objects of 3 components each.
#include <benchmark/benchmark.h>

#include "engine/core/World.h"

namespace {

class Spin : public engine::Component {
 public:
  void OnUpdate() override { transform().SetLocalRotation(transform().localRotation() + 1.0f); }
};
class Drift : public engine::Component {
 public:
  float speed = 0.1f;
  void OnUpdate() override {
    auto p = transform().localPosition();
    p.x += speed * world()->time().deltaTime;
    transform().SetLocalPosition(p);
  }
};
class Idle : public engine::Component {};

void BM_HeadlessFrame(benchmark::State& state) {
  engine::World world;
  for (int i = 0; i < 200; ++i) {
    std::string name = "o";
    name += std::to_string(i);  // (g++ 12 warns falsely on "o" + to_string at -O2)
    engine::Object* o = world.CreateObject(name);
    o->AddComponent<Spin>();
    o->AddComponent<Drift>();
    o->AddComponent<Idle>();
  }
  world.Step(1.0f / 60.0f);
  for (auto _ : state) world.Step(1.0f / 60.0f);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HeadlessFrame);

}  // namespace

BENCHMARK_MAIN();
