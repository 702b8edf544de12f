// One 0.02 s frame (one physics step with transform sync and contact delivery) of a busy scene.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace {

// Gives each body a receiver for contact messages, so that their delivery is part of the measured
// frame.
class Counter : public engine::Component {
 public:
  int hits = 0;
  void OnCollisionStay2D(const engine::Collision2D&) override { ++hits; }
};

// Posts stand 60 to a row and bodies 40 to a row: post 61 is at (-87, 33), body 41 at (-18.95,
// 2.1). With 200 bodies the top row starts at y = 5.4, far below the posts at 30 and up, so the
// posts add static colliders without holding up the pile.
void BuildPile(engine::World& world, int bodies, int statics) {
  engine::Object* g = world.CreateObject("ground");
  g->AddComponent<engine::BoxCollider2D>()->SetSize({200, 1});
  for (int i = 0; i < statics; ++i) {
    engine::Object* s = world.CreateObject("post");
    s->transform().SetPosition({-90.0f + float(i % 60) * 3.0f, 30.0f + float(i / 60) * 3.0f, 0});
    s->AddComponent<engine::BoxCollider2D>()->SetSize({0.2f, 0.2f});
  }
  for (int i = 0; i < bodies; ++i) {
    engine::Object* b = world.CreateObject("b");
    b->transform().SetPosition({-20.0f + float(i % 40) * 1.05f, 1.0f + float(i / 40) * 1.1f, 0});
    b->AddComponent<engine::Rigidbody2D>();
    // Every fourth body is a circle: 50 circles and 150 boxes out of 200.
    if (i % 4 == 0) b->AddComponent<engine::CircleCollider2D>();
    else b->AddComponent<engine::BoxCollider2D>();
    b->AddComponent<Counter>();
  }
}

void BM_PhysicsFrame(benchmark::State& state) {
  engine::World world;
  BuildPile(world, int(state.range(0)), int(state.range(1)));
  for (int i = 0; i < 50; ++i) world.Step(0.02f);  // let the pile settle into contact
  for (auto _ : state) world.Step(0.02f);
  state.SetLabel(std::to_string(state.range(0)) + " bodies, " + std::to_string(state.range(1)) + " static");
}
// Each pair is the number of bodies, then the number of static posts.
BENCHMARK(BM_PhysicsFrame)->Args({200, 0})->Args({200, 500})->Args({50, 1000})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
