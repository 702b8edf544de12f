#pragma once
// Test fixture for characters and shooters: the game scene's bubble, effect and choice-button
// pools, the shipped character and projectile prefabs (loaded with field overrides),
// and a record of the death notices and warning lines.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/io/Log.h"
#include "engine/io/SceneFile.h"
#include "game/actors/CharacterBase.h"
#include "game/actors/CharacterDeathNotice.h"
#include "tests/game/UiSceneFixture.h"

class CharacterFixture : public UiSceneFixture {
 protected:
  void SetUp() override {
    UiSceneFixture::SetUp();
    listener_ = CharacterDeathNotice::AddListener([this](const CharacterDeathNotice::Death& d) { deaths.push_back(d); });
    engine::Log::SetSink([this](engine::Log::Level level, const std::string& line) {
      if (level != engine::Log::Level::Info) warnings.push_back(line);
    });
    logWasEnabled_ = engine::Log::enabled();
    engine::Log::SetEnabled(true);
    engine::Log::SetQuiet(true);
  }
  void TearDown() override {
    CharacterDeathNotice::RemoveListener(listener_);
    engine::Log::SetSink(nullptr);
    engine::Log::SetQuiet(false);
    engine::Log::SetEnabled(logWasEnabled_);
    UiSceneFixture::TearDown();
  }

  /// Builds the named root objects of assets/scenes/Game.json.
  void LoadGameRoots(const std::set<std::string>& names) {
    std::ifstream in(std::string(STORYBET_SOURCE_ASSETS) + "/scenes/Game.json");
    ASSERT_TRUE(in);
    nlohmann::json scene = nlohmann::json::parse(in), kept = nlohmann::json::array();
    for (auto& o : scene["objects"])
      if (names.count(o.value("name", std::string()))) kept.push_back(o);
    ASSERT_EQ(kept.size(), names.size()) << "the game scene lacks one of the roots";
    Build(nlohmann::json{{"objects", kept}});
  }
  /// Loads a shipped prefab ("Characters/HumanNormal"), first overriding fields of the root's
  /// component of type `component` (when given); returns its root.
  engine::Object* LoadPrefab(const std::string& prefab, const std::string& component = "",
                             const nlohmann::json& fields = nlohmann::json::object(), engine::Vec3 at = {}) {
    std::ifstream in(std::string(STORYBET_SOURCE_ASSETS) + "/Prefabs/" + prefab + ".prefab.json");
    EXPECT_TRUE(in) << prefab;
    nlohmann::json file = nlohmann::json::parse(in);
    nlohmann::json& root = file["objects"][0];
    if (!component.empty())
      for (auto& c : root["components"])
        if (c["type"] == component) c.update(fields);
    root["transform"]["position"] = {at.x, at.y, at.z};
    return Build(file);
  }
  engine::Object* Build(const nlohmann::json& file) {
    std::vector<std::string> errors;
    auto desc = engine::SceneFile::Parse(file.dump(), "test.json", errors);
    EXPECT_TRUE(desc) << (errors.empty() ? "" : errors.front());
    if (!desc) return nullptr;
    auto result = engine::SceneFile::Build(*desc, world());
    EXPECT_TRUE(result.ok()) << (result.ok() ? "" : result.errors.front());
    return result.ok() && !result.roots.empty() ? result.roots.front().get() : nullptr;
  }
  double Now() const { return world_->time().time; }
  /// Steps until `seconds` of game time have passed since `start`.
  void RunTo(double start, double seconds) {
    while (Now() - start < seconds - 1e-6) world_->Step(kFrame);
  }
  int WarningsContaining(const std::string& part) const {
    int n = 0;
    for (auto& w : warnings)
      if (w.find(part) != std::string::npos) ++n;
    return n;
  }

  std::vector<CharacterDeathNotice::Death> deaths;
  std::vector<std::string> warnings;

 private:
  int listener_ = 0;
  bool logWasEnabled_ = false;
};
