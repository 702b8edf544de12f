// Start-up from the real game scene: first and second launch, the debug switch, the overlay and
// the touch ripple.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include <fstream>

#include "engine/app/Application.h"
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
#include "game/core/LevelManager.h"
#include "game/core/LoadingManager.h"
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

TEST_F(StartupTest, FirstRunCreditGoesOntoTheSavedBalanceAndShowsOnTheCounter) {
  struct Case {
    int credit;
    int saved;  // -1: no "coinTotal" saved
    int expected;
  };
  // A first-run flag lost or 0 with coins saved (a reinstall keeping its data, a damaged file)
  // credits on top of them: the wallet reads its coins after the credit is made.
  for (const Case& c : {Case{200, -1, 200}, Case{-50, -1, 0}, Case{200, 500, 700}, Case{-50, 30, 0}}) {
    SCOPED_TRACE(std::to_string(c.credit) + " onto " + std::to_string(c.saved));
    InformationProject info = InformationProject::Defaults();
    info.coinFirstGame = c.credit;
    InformationProject::SetShared(info);
    Preferences::DeleteAll();
    if (c.saved >= 0) Preferences::SetInt(DataGame::coinTotal, c.saved);
    Preferences::Save();
    {
      engine::World world;
      std::string error;
      ASSERT_TRUE(GameStartup::LoadGameScene(world, error)) << error;
      world.Step(1.0f / 60.0f);
      CoinManager* wallet = CoinManager::Instance();
      ASSERT_NE(wallet, nullptr);
      EXPECT_EQ(wallet->coinCurrent, c.expected);
      EXPECT_EQ(wallet->textCoin->text, std::to_string(c.expected));
    }
    Preferences::Open(dir / "prefs.json");
    EXPECT_EQ(Preferences::GetInt(DataGame::coinTotal, -1), c.expected);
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

// The window shows the loading screen before the game scene is read; the game's own screen takes
// over in the frame that builds the scene, and a scene that cannot be built ends the run with 1.
TEST_F(StartupTest, TheLoadingScreenIsTheFirstFrameAndTheGameSceneIsBuiltInTheSecond) {
  engine::Options options;
  options.headless = true;
  engine::Application app(options);
  std::string error;
  ASSERT_TRUE(app.Init(error)) << error;
  ASSERT_TRUE(GameStartup::Start(app, error)) << error;
  engine::Ref<engine::Object> boot(app.world().FindObjectByName("Boot Canvas"));
  ASSERT_TRUE(boot);
  app.Frame();
  EXPECT_FALSE(LevelManager::instance) << "the first frame is the loading screen alone";
  engine::Object* panel = boot->Find("PanelLoading");
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->activeInHierarchy());
  app.Frame();
  ASSERT_TRUE(LevelManager::instance);
  ASSERT_TRUE(LoadingManager::instance);
  EXPECT_TRUE(LoadingManager::instance->IsLoading()) << "the game's own loading screen is up";
  EXPECT_FALSE(boot) << "the boot screen is gone";
  app.Quit();
  EXPECT_EQ(app.Run(), 0);
}

TEST_F(StartupTest, AGameSceneThatCannotBeBuiltEndsTheRunWithStatusOne) {
  const std::filesystem::path root = dir / "assets";
  std::filesystem::create_directories(root / "scenes");
  std::ofstream(root / "scenes" / "Game.json") << R"({"objects": [{"name": "X", "components": [{"type": "Nope"}]}]})";
  const std::vector<std::filesystem::path> saved = engine::Paths::AssetRoots();
  std::vector<std::filesystem::path> roots = saved;
  roots.insert(roots.begin(), root);  // this Game.json first; everything else from the game's assets
  engine::Paths::SetAssetRoots(roots);
  engine::Log::SetQuiet(true);
  int status = -1;
  {
    engine::Options options;
    options.headless = true;
    options.frames = 10;
    engine::Application app(options);
    std::string error;
    ASSERT_TRUE(app.Init(error)) << error;
    ASSERT_TRUE(GameStartup::Start(app, error)) << error;
    status = app.Run();
  }
  engine::Paths::SetAssetRoots(saved);
  engine::Log::SetQuiet(false);
  EXPECT_EQ(status, 1);
  EXPECT_FALSE(LevelManager::instance);
}
