#pragma once
// Test fixture for the menus: the game scene's menu panels, popups, wallet and coin effect (see
// UiSceneFixture), a calendar clock that only moves when a test moves it, and the ads seam back to
// its defaults after each test.
#include <chrono>

#include "engine/io/Log.h"
#include "engine/time/Clock.h"
#include "game/core/GameStartup.h"
#include "game/core/InformationProject.h"
#include "game/ui/MenuAds.h"
#include "game/ui/PopupBase.h"
#include "tests/game/UiSceneFixture.h"

class MenuSceneFixture : public UiSceneFixture {
 protected:
  using Clock = std::chrono::system_clock;

  void SetUp() override {
    UiSceneFixture::SetUp();
    now_ = Clock::time_point(std::chrono::seconds(1798000000));  // a fixed day in 2026
    engine::DateTimeSource::SetOverride([this] { return now_; });
    previousDataDir_ = engine::Paths::DataDir();
    engine::Paths::SetDataDir(dir_);  // services write their reports into the data folder
  }
  void TearDown() override {
    world_.reset();
    engine::DateTimeSource::SetOverride({});
    MenuAds::Reset();
    InformationProject::SetShared(InformationProject::Defaults());
    engine::Log::SetEnabled(true);
    engine::Paths::SetDataDir(previousDataDir_);
    UiSceneFixture::TearDown();
  }

  /// A fresh world with the whole game scene, as a launch builds it (nothing stepped yet).
  void LaunchGame() {
    world_.reset();
    world_ = std::make_unique<engine::World>();
    std::string error;
    ASSERT_TRUE(GameStartup::LoadGameScene(*world_, error)) << error;
  }

  /// The menu panels with everything they reach: the level manager, the level interface and the
  /// loading screen, the popups, the wallet and the coin effect.
  void LoadMenus() {
    std::ifstream in(std::string(STORYBET_SOURCE_ASSETS) + "/scenes/Game.json");
    ASSERT_TRUE(in);
    nlohmann::json scene = nlohmann::json::parse(in);
    const std::set<std::string> roots{"LevelManager", "Canvas"};
    const std::set<std::string> parts{"CoinCounter", "PanelMainMenu", "PanelOtherMode", "PanelSetting",
                                      "PanelFreeGift", "LevelUI", "PopupNotification",
                                      "NotEnoughCoins", "EffectCoin", "LoadingManager", "VictoryPanel",
                                      "LosePanel", "RateUs"};
    nlohmann::json kept = nlohmann::json::array();
    for (auto& o : scene["objects"]) {
      if (!roots.count(o.value("name", std::string()))) continue;
      if (o["name"] == "Canvas") {
        nlohmann::json children = nlohmann::json::array();
        for (auto& c : o["children"])
          if (parts.count(c.value("name", std::string()))) children.push_back(c);
        ASSERT_EQ(children.size(), parts.size()) << "the game scene lacks one of the parts";
        o["children"] = children;
      }
      kept.push_back(o);
    }
    std::vector<std::string> errors;
    auto desc = engine::SceneFile::Parse(nlohmann::json{{"objects", kept}}.dump(), "Game.json", errors);
    ASSERT_TRUE(desc) << (errors.empty() ? "" : errors.front());
    auto result = engine::SceneFile::Build(*desc, world());
    ASSERT_TRUE(result.ok()) << result.errors.front();
    Frames(1);
  }
  /// Shows the panel and runs until its show animation has ended.
  void ShowAndWait(PopupBase* p) {
    p->Show();
    StepFor(p->AnimationLength("Show") + 2 * kFrame);
  }
  /// Runs until the popup has closed.
  void WaitClosed(PopupBase* p) { ASSERT_GE(StepUntil([p] { return !p->isOpenning; }), 0); }

  void AdvanceClock(std::chrono::seconds s) { now_ += s; }

  Clock::time_point now_;
  std::filesystem::path previousDataDir_;
};
