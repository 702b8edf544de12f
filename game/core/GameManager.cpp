#include "game/core/GameManager.h"

#include "engine/app/Application.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/io/AssetLoader.h"
#include "engine/io/Log.h"
#include "engine/io/Preferences.h"
#include "engine/tween/TweenSystem.h"
#include "game/core/DataGame.h"
#include "game/core/FPSDisplay.h"
#include "game/core/GlobalVariables.h"
#include "game/core/LevelManager.h"
#include "game/core/LoadingManager.h"
#include "game/ui/CoinManager.h"
#include "game/ui/PanelMainMenu.h"

STORYBET_REGISTER_COMPONENT(GameManager, "GameManager")

using engine::Preferences;

void GameManager::OnCreate() {
  if (!informationProject) informationProject = &InformationProject::Shared();
  const InformationProject& info = *informationProject;

  // 1. The address loader starts now; nothing waits for it.
  world()->System<engine::AssetLoader>();
  // 2. The debug switch survives only where the settings record offers it.
  if (!info.showButtonDebug) {
    Preferences::SetInt(DataGame::isDebug, 0);
    Preferences::Save();
  }
  // 3. Frame rate and overlay.
  if (FPSDisplay* fps = FPSDisplay::Instance()) fps->SetFps(-1, info.showFps);
  // 4. Every tween without an ease of its own is linear. Smoothing the frame time helps a window
  //    on an uneven clock; headless runs keep exact timing.
  engine::TweenSettings& tweens = engine::TweenSystem::settings();
  engine::Application* app = engine::Application::Current();
  tweens.smoothDeltaTime = app && !app->headless();
  tweens.defaultEase = engine::Ease::Linear;
  // 5. The screen never sleeps: the application keeps the screensaver off while it runs.
  // 6. Diagnostics only in debug runs.
  engine::Log::SetEnabled(Preferences::GetInt(DataGame::isDebug, 0) == 1);
  // 7. One finger at a time.
  engine::Input::SetMultiTouchEnabled(false);
  // 8. First run: the welcome coins.
  if (Preferences::GetInt(DataGame::openFirstGame, 0) == 0) {
    if (CoinManager* wallet = CoinManager::Instance()) {
      wallet->AddCoin(info.coinFirstGame);
      wallet->UpdateTextCoin();
    }
    Preferences::SetInt(DataGame::openFirstGame, 1);
    Preferences::Save();
  }
}

void GameManager::OnStart() {
  LevelManager* manager = levelManager ? levelManager.get() : LevelManager::instance.get();
  if (informationProject->testMap) {
    if (manager) manager->SetDataStartStage();
    return;
  }
  const engine::Ref<GameManager> self(this);
  auto opened = [self] {
    if (self) self->AfterLoading();
  };
  if (LoadingManager* loading = LoadingManager::instance.get())
    loading->SetDataLoading(3, opened, nullptr);
  else
    AfterLoading();
}

void GameManager::AfterLoading() {
  if (Preferences::GetInt(DataGame::openFirstPlayGame, 0) != 0) {
    if (panelMainMenu) panelMainMenu->Show();
    return;
  }
  GlobalVariables::Set("AdsBanerShow", false);
  LevelManager* manager = levelManager ? levelManager.get() : LevelManager::instance.get();
  if (manager) manager->LoadLevelSaved();
  // Marked only now that the first level is on its way, not at start-up.
  Preferences::SetInt(DataGame::openFirstPlayGame, 1);
  Preferences::Save();
}
