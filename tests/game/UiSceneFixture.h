#pragma once
// Test fixture for the popups and the wallet: a fresh world with a temporary preferences file, the
// game scene's own popup and wallet subtrees loaded from assets/scenes/Game.json (nothing else of
// the scene, so other objects added there later cannot change these tests), scripted taps, and a
// look at the sound effects that are playing.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/io/Paths.h"
#include "engine/io/Preferences.h"
#include "engine/io/SceneFile.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/RectTransform.h"
#include "game/core/AudioManager.h"
#include "game/core/AudioPlayer.h"

class UiSceneFixture : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60.0f;

  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("storybet-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
            std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    engine::Preferences::Open(prefsFile());
    engine::Screen::SetSize(1920, 1080);
    NewWorld();
  }
  void TearDown() override {
    world_.reset();
    engine::Screen::ResetSize();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  std::filesystem::path prefsFile() const { return dir_ / "prefs.json"; }
  /// What the preferences file itself holds for an int key (-1 when absent): saved means on disk.
  int SavedInt(const std::string& key) const {
    std::ifstream in(prefsFile());
    if (!in) return -1;
    const auto j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.contains("ints") || !j["ints"].contains(key)) return -1;
    return j["ints"][key].get<int>();
  }

  /// Replaces the world by a fresh one with a main camera.
  void NewWorld() {
    world_.reset();
    world_ = std::make_unique<engine::World>();
    engine::Camera::CreateMain(*world_);
  }
  engine::World& world() { return *world_; }

  /// Builds the game scene's "Canvas" with only the named children (in their file order);
  /// `edit` may change them first (say, drop references to objects outside the canvas).
  void LoadCanvasParts(const std::set<std::string>& parts,
                       const std::function<void(nlohmann::json& child)>& edit = {}) {
    std::ifstream in(std::string(STORYBET_SOURCE_ASSETS) + "/scenes/Game.json");
    ASSERT_TRUE(in);
    nlohmann::json scene = nlohmann::json::parse(in);
    nlohmann::json canvas;
    for (auto& o : scene["objects"])
      if (o["name"] == "Canvas") canvas = o;
    ASSERT_TRUE(canvas.is_object());
    nlohmann::json kept = nlohmann::json::array();
    for (auto& c : canvas["children"])
      if (parts.count(c["name"].get<std::string>())) {
        kept.push_back(c);
        if (edit) edit(kept.back());
      }
    ASSERT_EQ(kept.size(), parts.size()) << "the game scene lacks one of the parts";
    canvas["children"] = kept;
    std::vector<std::string> errors;
    auto desc = engine::SceneFile::Parse(nlohmann::json{{"objects", {canvas}}}.dump(), "Game.json", errors);
    ASSERT_TRUE(desc) << (errors.empty() ? "" : errors.front());
    auto result = engine::SceneFile::Build(*desc, *world_);
    ASSERT_TRUE(result.ok()) << result.errors.front();
    world_->Step(kFrame);  // first layout
  }
  engine::Object* Find(const std::string& path) {
    engine::Object* canvas = world_->FindObjectByName("Canvas");
    return canvas ? canvas->Find(path) : nullptr;
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) world_->Step(kFrame);
  }
  void StepFor(double seconds) { Frames(int(std::ceil(seconds / kFrame - 1e-6))); }
  /// Steps frame by frame until `done` holds; returns the unscaled seconds that took (-1: not
  /// within `limit`).
  double StepUntil(const std::function<bool()>& done, double limit = 5) {
    const double start = world_->time().unscaledTime;
    while (world_->time().unscaledTime - start < limit) {
      if (done()) return world_->time().unscaledTime - start;
      world_->Step(kFrame);
    }
    return done() ? world_->time().unscaledTime - start : -1;
  }

  /// A scripted tap on the centre of a screen-space element, run to its end.
  void Tap(engine::Object* element) {
    ASSERT_NE(element, nullptr);
    auto* rt = element->GetComponent<engine::RectTransform>();
    ASSERT_NE(rt, nullptr);
    const engine::Vec3 c = rt->worldCenter();  // screen pixels on a screen-space canvas
    world_->System<engine::InputSystem>().scripted().Tap({c.x, c.y});
    Frames(3);
  }

  /// Effect players now playing the sound at `path` (relative to "Sounds/") at `volume`.
  int EffectsPlaying(const std::string& path, float volume = 0.8f) {
    AudioManager* audio = AudioManager::Instance();
    int n = 0;
    for (auto& p : audio->audioPlayers)
      if (p && p->type == AudioManager::PlayingType::Effect && p->state == AudioPlayer::PlayingState::Play &&
          p->audioSource() && p->audioSource()->clip() && p->audioSource()->clip()->name() == "Sounds/" + path &&
          std::abs(p->percentVolumeScale - volume) < 1e-6f)
        ++n;
    return n;
  }

  std::filesystem::path dir_;
  std::unique_ptr<engine::World> world_;
};
