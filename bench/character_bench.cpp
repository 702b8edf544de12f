// Cost of a level's busy moment: 12 characters from their prefabs animating on their skeletons,
// each with its choice button and a speech bubble following it, and 4 arrows in flight on homing
// arcs (each shot again on arrival). One frame headless, and the same frame rendered offscreen at
// 1280 x 720.
#include <benchmark/benchmark.h>

#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/World.h"
#include "engine/io/Log.h"
#include "engine/io/SceneFile.h"
#include "engine/render/Camera.h"
#include "engine/render/FrameSinks.h"
#include "game/actors/Arrow.h"
#include "game/actors/ArrowPool.h"
#include "game/actors/CharacterBase.h"

using namespace engine;

namespace {

// A file that cannot be opened leaves the stream with nothing to read, so the parse throws instead
// of returning an empty value.
nlohmann::json ReadJson(const std::string& relative) {
  std::ifstream in(std::string(STORYBET_SOURCE_ASSETS) + "/" + relative);
  return nlohmann::json::parse(in);
}

// Turns the edited JSON back into text so that it goes through the same SceneFile parsing as a
// file on disk. Returns the first root, or null when parsing fails, building fails or there are no
// roots; the error texts are dropped.
Object* Build(World& world, const nlohmann::json& file) {
  std::vector<std::string> errors;
  auto desc = SceneFile::Parse(file.dump(), "bench.json", errors);
  if (!desc) return nullptr;
  auto result = SceneFile::Build(*desc, world);
  return result.ok() && !result.roots.empty() ? result.roots.front().get() : nullptr;
}

// The callbacks in `shots` capture this Level's address, so a Level must stay where it was
// constructed: a copy or a move would leave them pointing at the old one.
struct Level {
  World world;
  std::vector<std::function<void()>> shots;

  Level() {
    Log::SetEnabled(false);
    Camera::CreateMain(world);
    nlohmann::json scene = ReadJson("scenes/Game.json"), kept = nlohmann::json::array();
    // Only these three root objects are kept from the game scene, so the rest of it adds nothing
    // to the measured frame.
    for (auto& o : scene["objects"])
      if (o.value("name", std::string()) == "Bubbles" || o.value("name", std::string()) == "Effects" ||
          o.value("name", std::string()) == "ButtonSelects")
        kept.push_back(o);
    Build(world, {{"objects", kept}});

    const char* kinds[] = {"HumanNormal", "HumanKing", "HumanPrincess", "HumanSword", "ElfKing", "ElfWoman",
                           "HumanNormalSparta", "HumanSwordPersian", "Golem", "HumanBow", "HumanGun", "ShieldMan"};
    const char* anims[] = {"Walk", "Run", "Idle", "Win"};
    for (int i = 0; i < 12; ++i) {
      nlohmann::json file = ReadJson(std::string("Prefabs/Characters/") + kinds[i] + ".prefab.json");
      auto& root = file["objects"][0];
      // Spreads the row 1.4 units apart: character 0 stands at x = -7.5 and character 11 at -7.5 +
      // 15.4 = 7.9.
      root["transform"]["position"] = {-7.5f + 1.4f * float(i), -2.5f, 0};
      // The component to edit is recognised by a field it holds, not by its type. The flags are
      // set in the JSON, before Build, so the character is created with them already on.
      for (auto& c : root["components"])
        if (c.contains("spaceEmojiAndTextVoice")) {
          c["isShowButtonSelect"] = true;
          c["isShowEmojiAndTextVoice"] = true;
        }
      Object* o = Build(world, file);
      auto* character = o ? o->GetComponent<CharacterBase>() : nullptr;
      // A prefab that fails to build, or has no CharacterBase on its root, is skipped, which
      // leaves fewer than 12 characters in the scene.
      if (!character) continue;
      character->SetActionCharacter(anims[i % 4], true);
      character->TurnOnEmoji(CharacterEmoji::Smile, 0);
    }

    auto* pool = Build(world, ReadJson("Prefabs/Projectiles/ArrowPool.prefab.json"))->GetComponent<ArrowPool>();
    for (int i = 0; i < 4; ++i) {
      Object* a = world.CreateObject("A" + std::to_string(i));
      Object* b = world.CreateObject("B" + std::to_string(i));
      a->transform().SetPosition({-7, -1.0f + float(i), 0});
      b->transform().SetPosition({7, -1.5f + float(i), 0});
      Arrow* arrow = pool->GetObjectInPooling();
      shots.push_back({});
      auto& shoot = shots.back();
      Ref<Arrow> ref(arrow);
      Ref<Object> ra(a), rb(b);
      // `forward` is flipped before it is used, so the first shot goes from B to A, the second
      // from A to B, and so on. The arrival callback looks its function up by index because
      // push_back may move the vector's elements, which would break a reference kept from this
      // loop.
      shoot = [this, i, ref, ra, rb, forward = true]() mutable {
        if (!ref) return;
        forward = !forward;
        ref->ShotArrow(forward ? ra.get() : rb.get(), forward ? rb.get() : ra.get(), 5, false, [this, i] { shots[size_t(i)](); });
      };
    }
    // The shots start only once the vector is full, so no function is moved while it can be
    // called.
    for (auto& s : shots) s();
    for (int i = 0; i < 30; ++i) world.Step(1.0f / 60);  // layouts settle, bubbles show
  }
};

// The level is built and settled before the timed loop, so only the steps are measured.
void BM_CharacterFrame(benchmark::State& state) {
  Level level;
  for (auto _ : state) level.world.Step(1.0f / 60);
}
BENCHMARK(BM_CharacterFrame)->Unit(benchmark::kMicrosecond);

void BM_CharacterFrameRendered(benchmark::State& state) {
  Level level;
  OffscreenRenderer offscreen(1280, 720, 0);
  for (auto _ : state) {
    level.world.Step(1.0f / 60);
    benchmark::DoNotOptimize(offscreen.Render(level.world).data());
  }
  // Counts the draw commands of the last frame rendered, to set the time against the amount drawn.
  state.counters["commands"] = double(offscreen.frame().list.size());
}
BENCHMARK(BM_CharacterFrameRendered)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
