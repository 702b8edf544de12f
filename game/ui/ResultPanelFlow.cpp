/*
 * Takes the win and lose panels from settled coins to the next screen. AfterCoins returns a
 * continuation that asks for the interstitial and passes it a second continuation, which calls
 * Route. Route tears the level down, hides the panel and picks the next level, the main menu or a
 * prompt already on show. The class keeps no state: what must survive the wait is held in Refs,
 * which are tested again when the continuation runs. SettleWithoutEffect is the separate path for
 * coins paid without the flight.
 */
#include "game/ui/ResultPanelFlow.h"

#include <algorithm>
#include <climits>

#include "engine/core/World.h"
#include "engine/io/Log.h"
#include "engine/io/Preferences.h"
#include "game/core/DataGame.h"
#include "game/core/LevelManager.h"
#include "game/services/AdsManager.h"
#include "game/ui/CoinManager.h"
#include "game/ui/RateUs.h"

void ResultPanelFlow::ShowInterstitial(int level, ModeGame mode, std::function<void()> then) {
  if (AdsManager* ads = AdsManager::instant.get()) {
    ads->ShowInterstitial(level, mode, std::move(then));
    return;
  }
  engine::Log::Info("ResultPanelFlow: no ads manager in the scene; no interstitial after level " + std::to_string(level));
  // With no ads manager the continuation runs inside this call, so the flow does not stall. The
  // test is needed because calling an empty std::function throws.
  if (then) then();
}

void ResultPanelFlow::ShowRewardedAd(engine::Component& caller, std::function<void(bool)> watched) {
  // In a scene without ads, `watched` is dropped uncalled, so a caller must not depend on getting
  // an answer.
  if (AdsManager* ads = AdsManager::instant.get())
    ads->ShowRewardedAd(engine::Ref<engine::Component>(&caller), std::move(watched));
  else
    engine::Log::Info("ResultPanelFlow: no ads manager in the scene; no rewarded video");
}

void ResultPanelFlow::ShowMainMenu(PopupBase* panelMainMenu) {
  if (panelMainMenu)
    panelMainMenu->Show();
  else
    engine::Log::Warning("ResultPanelFlow: the scene has no main menu (PanelMainMenu) to show");
}

void ResultPanelFlow::Route(LevelManager* levelManager, PopupBase& panel, PopupBase* panelMainMenu, bool next) {
  if (!levelManager) {
    engine::Log::Warning("ResultPanelFlow: no level manager; the panel closes into the main menu");
    panel.Hide();
    ShowMainMenu(panelMainMenu);
    return;
  }
  levelManager->DestroyLevel();
  panel.Hide();
  // Both checks are called before any branching, for Home as well as for Next. Folding them into
  // one || condition would skip the second whenever the first returned true.
  const bool backMain = levelManager->CheckShowBackMain();
  const bool rateStar = levelManager->CheckShowRateStar();
  if (!next) {
    if (!backMain && !rateStar) ShowMainMenu(panelMainMenu);
    return;
  }
  if (!backMain && !rateStar) {
    levelManager->NextLevel();
    return;
  }
  // A prompt over a finished mode closes into the menu: loading on would replay the mode's last
  // level under its "more levels soon" notice.
  if (!rateStar || backMain) return;
  RateUs* prompt = levelManager->rateUsPanel.get();
  if (!prompt) return;
  // The prompt closes long after this call has returned, so the menu and the manager are held as
  // Refs and tested then.
  prompt->callClose = [menu = engine::Ref<PopupBase>(panelMainMenu), manager = engine::Ref<LevelManager>(levelManager)] {
    if (menu && menu->isOpenning) menu->Hide();
    if (manager) manager->NextLevel();
  };
}

std::function<void()> ResultPanelFlow::AfterCoins(LevelManager* levelManager, PopupBase& panel,
                                                  PopupBase* panelMainMenu, bool next) {
  // The raw pointers are turned into Refs here because the coin flight and the ad both finish on
  // later frames, when the panel may be gone.
  return [manager = engine::Ref<LevelManager>(levelManager), self = engine::Ref<PopupBase>(&panel),
          menu = engine::Ref<PopupBase>(panelMainMenu), next] {
    if (!self) return;
    auto route = [manager, self, menu, next] {
      if (self) Route(manager.get(), *self, menu.get(), next);
    };
    // A counter at 8 reports level 7. Without a manager the ad is asked for with level 0 of
    // MainGame.
    ShowInterstitial(manager ? manager->levelCurrent - 1 : 0, manager ? manager->modeGame : ModeGame::MainGame, route);
  };
}

std::string ResultPanelFlow::AmountText(char sign, long long coins) {
  std::string text(1, sign);  // appended piece by piece: g++ 12 warns falsely on "x" + ... at -O2
  text += std::to_string(coins);
  text += " <sprite=0>";
  return text;
}

void ResultPanelFlow::SettleWithoutEffect(engine::World* world, long long coins) {
  if (coins == 0) return;
  if (CoinManager* wallet = world ? world->FindFirstObjectOfType<CoinManager>() : nullptr) {
    // Narrowed by clamping, not by the cast: 5,000,000,000 becomes 2,147,483,647. The lower bound
    // is -INT_MAX, so the result can be negated without overflow.
    wallet->AddCoin(int(std::clamp<long long>(coins, -INT_MAX, INT_MAX)));
    wallet->UpdateTextCoin();
    return;
  }
  const int saved = engine::Preferences::GetInt(DataGame::coinTotal, 0);
  // A negative saved total counts as 0 before the coins are added.
  engine::Preferences::SetInt(DataGame::coinTotal, CoinManager::ClampedSum(std::max(saved, 0), coins));
  engine::Preferences::Save();
}
