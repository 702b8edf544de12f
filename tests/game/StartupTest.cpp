// Start-up from the real game scene: first and second launch, the debug switch, the overlay and
// the touch ripple.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/io/Log.h"
#include "engine/io/Paths.h"
#include "engine/io/Preferences.h"
#include "game/core/DataGame.h"
#include "game/core/FPSDisplay.h"
#include "game/core/GameStartup.h"
#include "game/core/InformationProject.h"
#include "game/core/TouchEffect.h"
#include "game/ui/CoinManager.h"

using engine::Preferences;

class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() / ("storybet-startup-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    previousDataDir = engine::Paths::DataDir();
    engine::Paths::SetDataDir(dir);  // services write reports and logs into the data folder
    Preferences::Open(dir / "prefs.json");
    InformationProject::SetShared(InformationProject::Defaults());
  }
  void TearDown() override {
    InformationProject::SetShared(InformationProject::Defaults());
    engine::Log::SetEnabled(true);
    engine::Paths::SetDataDir(previousDataDir);
    std::filesystem::remove_all(dir);
  }
  /// One launch of the game: a fresh world with the game scene, run for some frames.
  void Launch(int frames, float timeScale = 1) {
    engine::World world;
    world.time().SetTimeScale(timeScale);
    std::string error;
    ASSERT_TRUE(GameStartup::LoadGameScene(world, error)) << error;
    for (int i = 0; i < frames; ++i) world.Step(1.0f / 60.0f);
    Preferences::Open(dir / "prefs.json");  // what the next run reads back
  }
  std::filesystem::path dir;
  std::filesystem::path previousDataDir;
};

TEST_F(StartupTest, FirstLaunchCreditsTheWelcomeCoinsOnceAndASecondLaunchChangesNothing) {
  Launch(240);  // past the start-up loading screen
  EXPECT_EQ(Preferences::GetInt(DataGame::coinTotal), 200);
  EXPECT_EQ(Preferences::GetInt(DataGame::openFirstGame), 1);
  EXPECT_EQ(Preferences::GetInt(DataGame::openFirstPlayGame), 1);
  Preferences::SetInt(DataGame::openFirstPlayGame, 7);  // a value only a second launch would keep
  Preferences::Save();
  Launch(5);
  EXPECT_EQ(Preferences::GetInt(DataGame::coinTotal), 200) << "credited once";
  EXPECT_EQ(Preferences::GetInt(DataGame::openFirstGame), 1);
  EXPECT_EQ(Preferences::GetInt(DataGame::openFirstPlayGame), 7);
}

TEST_F(StartupTest, FirstRunCreditShowsOnTheCounterAndANegativeOneClampsAtZero) {
  for (int credit : {200, -50}) {
    InformationProject info = InformationProject::Defaults();
    info.coinFirstGame = credit;
    InformationProject::SetShared(info);
    Preferences::DeleteAll();
    Preferences::Save();
    engine::World world;
    std::string error;
    ASSERT_TRUE(GameStartup::LoadGameScene(world, error)) << error;
    CoinManager* wallet = CoinManager::Instance();
    ASSERT_NE(wallet, nullptr);
    EXPECT_EQ(wallet->coinCurrent, std::max(credit, 0));
    EXPECT_EQ(wallet->textCoin->text, std::to_string(std::max(credit, 0)));
  }
}

TEST_F(StartupTest, TheDebugSwitchSurvivesOnlyWhereTheSettingsOfferIt) {
  for (bool offered : {false, true}) {
    InformationProject info = InformationProject::Defaults();
    info.showButtonDebug = offered;
    InformationProject::SetShared(info);
    Preferences::SetInt(DataGame::isDebug, 1);
    Preferences::Save();
    Launch(1);
    EXPECT_EQ(Preferences::GetInt(DataGame::isDebug), offered ? 1 : 0);
    EXPECT_EQ(engine::Log::enabled(), offered) << "the log follows the switch";
  }
}

TEST_F(StartupTest, OverlayRefreshesOnRealTimeWhateverTheTimeScale) {
  for (float scale : {1.0f, 0.0f}) {
    engine::World world;
    world.time().SetTimeScale(scale);
    std::string error;
    ASSERT_TRUE(GameStartup::LoadGameScene(world, error)) << error;
    FPSDisplay* fps = FPSDisplay::Instance();
    ASSERT_NE(fps, nullptr);
    EXPECT_FALSE(fps->bG->activeSelf()) << "hidden as the shipped settings say";
    fps->SetFps(-1, true);
    EXPECT_TRUE(fps->bG->activeSelf());
    for (int i = 0; i < 60; ++i) world.Step(1.0f / 60.0f);
    EXPECT_GE(fps->refreshCount(), 6) << "scale " << scale;
    EXPECT_LE(fps->refreshCount(), 7) << "scale " << scale;
    EXPECT_NE(fps->textFps->text.find("fps)"), std::string::npos) << fps->textFps->text;
  }
}

TEST_F(StartupTest, AHeldTouchRipplesOnceAtItsStart) {
  engine::World world;
  std::string error;
  ASSERT_TRUE(GameStartup::LoadGameScene(world, error)) << error;
  auto& script = world.System<engine::InputSystem>().scripted();
  script.Tap({960, 540}, 3, 20);
  auto* ripple = world.FindFirstObjectOfType<TouchEffect>();
  ASSERT_NE(ripple, nullptr);
  for (int i = 0; i < 40; ++i) world.Step(1.0f / 60.0f);
  EXPECT_EQ(ripple->rippleCount(), 1);
  engine::Vec3 at = ripple->animatorCircleEffect->object()->transform().position();
  EXPECT_NEAR(at.x, 0, 0.05) << "the screen centre is the world origin";
  EXPECT_NEAR(at.y, 0, 0.05);
}
