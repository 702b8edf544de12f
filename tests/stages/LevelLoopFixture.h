#pragma once
// The whole game scene in a fresh world with the test stage's scene found at main-story level 2,
// and at level 3 without its first walk (tests/stages/data is searched before the assets), a temporary data folder, the analytics sink
// switched on, the log captured, and helpers that tap the real buttons with scripted touches.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/io/Log.h"
#include "engine/io/Paths.h"
#include "engine/io/Preferences.h"
#include "engine/render/Camera.h"
#include "engine/render/FrameSinks.h"
#include "engine/render/Screen.h"
#include "engine/sdk/Analytics.h"
#include "engine/ui/RectTransform.h"
#include "game/core/AudioManager.h"
#include "game/core/AudioPlayer.h"
#include "game/core/ButtonSelectManager.h"
#include "game/core/DataGame.h"
#include "game/core/GameStartup.h"
#include "game/core/InformationProject.h"
#include "game/core/LevelManager.h"
#include "game/core/LoadingManager.h"
#include "game/ui/PanelMainMenu.h"
#include "stages/TestStage.h"
#include "tests/game/ScreenChecks.h"

class LevelLoopFixture : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60.0f;
  /// The saved level whose address holds the test stage.
  static constexpr int kTestLevel = 2;

  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("storybet-loop-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
            std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    savedDataDir_ = engine::Paths::DataDir();
    engine::Paths::SetDataDir(dir_);
    savedRoots_ = engine::Paths::AssetRoots();
    std::vector<std::filesystem::path> roots{std::filesystem::path(STORYBET_TEST_DATA).parent_path() / "stages" / "data"};
    roots.insert(roots.end(), savedRoots_.begin(), savedRoots_.end());
    engine::Paths::SetAssetRoots(roots);
    engine::Preferences::Open(dir_ / "prefs.json");
    engine::Preferences::SetInt(DataGame::openFirstGame, 1);
    engine::Preferences::SetInt(DataGame::openFirstPlayGame, 1);  // start-up stops at the menu
    engine::Preferences::SetInt(DataGame::coinTotal, 200);
    engine::Preferences::SetInt(DataGame::levelMainStoryCurrent, kTestLevel);
    // No interstitial this early in the story: the result follows the check at once.
    engine::Preferences::SetInt(DataGame::level_Start_Show_Inter_FBRemote, 100);
    engine::Preferences::Save();
    InformationProject::SetShared(InformationProject::Defaults());
    engine::Analytics::Reset();
    engine::Analytics::SetAnalyticsCollectionEnabled(true);
    engine::Log::SetSink([this](engine::Log::Level, const std::string& line) { logLines.push_back(line); });
    engine::Screen::SetSize(1920, 1080);
  }
  void TearDown() override {
    world_.reset();
    engine::Log::SetSink(nullptr);
    engine::Log::SetEnabled(true);
    engine::Screen::ResetSize();
    engine::Analytics::Reset();
    InformationProject::SetShared(InformationProject::Defaults());
    engine::Paths::SetAssetRoots(savedRoots_);
    engine::Paths::SetDataDir(savedDataDir_);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  /// A fresh world with the game scene, run until start-up is done: its loading screen closed and
  /// the main menu it opened closed again, as a player leaves it for a level.
  void StartGame() {
    world_.reset();
    world_ = std::make_unique<engine::World>();
    std::string error;
    ASSERT_TRUE(GameStartup::LoadGameScene(*world_, error)) << error;
    engine::Log::SetEnabled(true);  // diagnostics on, whatever the debug preference says
    Frames(2);
    ASSERT_GE(StepUntil([] { return !LoadingManager::instance->IsLoading(); }), 0);
    if (PanelMainMenu* menu = world_->FindFirstObjectOfType<PanelMainMenu>()) {
      menu->Hide();
      ASSERT_GE(StepUntil([menu] { return !menu->isOpenning; }), 0);
    }
  }
  /// StartGame, then the saved level loaded and run until its loading screen has closed.
  void StartLevel() {
    StartGame();
    levels()->LoadLevelSaved();
    ASSERT_GE(StepUntil([this] { return levels()->initLevel && !LoadingManager::instance->IsLoading(); }), 0);
  }

  engine::World& world() { return *world_; }
  LevelManager* levels() { return LevelManager::instance.get(); }
  TestStage* stage() { return levels() ? dynamic_cast<TestStage*>(levels()->StageBase()) : nullptr; }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) world_->Step(kFrame);
  }
  void StepFor(double seconds) { Frames(int(std::ceil(seconds / kFrame - 1e-6))); }
  /// Steps until `done` holds; the unscaled seconds it took, or -1 when not within `limit`.
  double StepUntil(const std::function<bool()>& done, double limit = 10) {
    const double start = world_->time().unscaledTime;
    while (world_->time().unscaledTime - start < limit) {
      if (done()) return world_->time().unscaledTime - start;
      world_->Step(kFrame);
    }
    return done() ? world_->time().unscaledTime - start : -1;
  }
  /// Runs until the question is open.
  void RunToQuestion() {
    ASSERT_GE(StepUntil([this] { return stage() && stage()->isQuesting; }), 0) << "no question";
    Frames(20);  // the panels' show animations
  }

  /// A scripted tap at a screen point, run to its end.
  void TapAt(engine::Vec3 screen) {
    world_->System<engine::InputSystem>().scripted().Tap({screen.x, screen.y});
    Frames(3);
  }
  /// A tap on the centre of a screen-space element (its world position is in screen pixels).
  void Tap(engine::Object* element) {
    ASSERT_NE(element, nullptr);
    TapAt(element->GetComponent<engine::RectTransform>()->worldCenter());
  }
  void Tap(const std::string& canvasPath) {
    engine::Object* canvas = world_->FindObjectByName("Canvas");
    Tap(canvas ? canvas->Find(canvasPath) : nullptr);
  }
  /// A tap on a choice button's clickable area, through the camera.
  void TapChoice(ButtonSelect* button) {
    ASSERT_NE(button, nullptr);
    const engine::Vec3 c = button->buttonSelect->object()->GetComponent<engine::RectTransform>()->worldCenter();
    TapAt(engine::Camera::main(*world_)->WorldToScreenPoint(c));
  }
  void TapBet(int index) { Tap(levels()->betButtons.at(index)->object()); }
  void TapPlay() { Tap(levels()->buttonPlay->object()); }

  /// The analytics events written so far, in order.
  std::vector<std::string> Events() const {
    std::vector<std::string> out;
    std::ifstream in(engine::Analytics::SinkFile());
    std::string line;
    while (std::getline(in, line))
      if (auto j = nlohmann::json::parse(line, nullptr, false); j.is_object()) out.push_back(j["event"]);
    return out;
  }
  int Count(const std::vector<std::string>& events, const std::string& e) const {
    return int(std::count(events.begin(), events.end(), e));
  }
  /// Effect players now playing the sound at `path` (relative to "Sounds/").
  int EffectsPlaying(const std::string& path) const {
    int n = 0;
    for (auto& p : AudioManager::Instance()->audioPlayers)
      if (p && p->type == AudioManager::PlayingType::Effect && p->state == AudioPlayer::PlayingState::Play &&
          p->audioSource() && p->audioSource()->clip() && p->audioSource()->clip()->name() == "Sounds/" + path)
        ++n;
    return n;
  }
  /// The frame as a 1280 x 720 window draws it, saved when STORYBET_SHOTS names a folder.
  void Shot(const std::string& name) {
    if (!std::getenv("STORYBET_SHOTS")) return;
    engine::OffscreenRenderer offscreen(1280, 720);
    SaveShotIfAsked(offscreen.Render(*world_), name);
  }
  bool Logged(const std::string& line) const {
    return std::find(logLines.begin(), logLines.end(), line) != logLines.end();
  }

  std::vector<std::string> logLines;
  std::filesystem::path dir_;

 private:
  std::filesystem::path savedDataDir_;
  std::vector<std::filesystem::path> savedRoots_;
  std::unique_ptr<engine::World> world_;
};
