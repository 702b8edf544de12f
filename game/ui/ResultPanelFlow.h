#pragma once
// What the win and lose panels share once the coins have moved: the interstitial, the teardown of
// the level and the routing to the next level, the main menu or the rating prompt; and settling a
// pending amount without the coin effect.
//
// The ads and the main menu are reached through this one place; without them in the scene the
// call logs and goes on (no interstitial, no rewarded video, no menu).
#include <functional>
#include <string>

#include "game/core/ModeGame.h"
#include "game/ui/PopupBase.h"

class LevelManager;
namespace engine {
class World;
}

class ResultPanelFlow {
 public:
  /// Asks for an interstitial after `level` of `mode`; `then` runs when the game may go on.
  static void ShowInterstitial(int level, ModeGame mode, std::function<void()> then);
  /// Shows a rewarded video; `watched(true)` once the reward is granted, while `caller` lives.
  static void ShowRewardedAd(engine::Component& caller, std::function<void(bool)> watched);

  /// After the interstitial: the level torn down, `panel` hidden, both after-level checks run.
  /// Next (`next` true) loads the next level when neither check showed anything; when only the
  /// rating prompt showed, the prompt's close continuation hides the menu and loads the next level.
  /// Home shows the main menu when neither check showed anything.
  static void Route(LevelManager* levelManager, PopupBase& panel, PopupBase* panelMainMenu, bool next);

  /// What Next or Home run once the coins have moved: the interstitial after the level just
  /// played (the level manager's counter less one), then Route.
  static std::function<void()> AfterCoins(LevelManager* levelManager, PopupBase& panel, PopupBase* panelMainMenu,
                                          bool next);

  /// "+<N> <sprite=0>" or "-<N> <sprite=0>".
  static std::string AmountText(char sign, long long coins);

  /// Opens the main menu, or logs that the scene has none.
  static void ShowMainMenu(PopupBase* panelMainMenu);

  /// Adds `coins` (negative: takes) to the wallet without effect. While the scene is being torn
  /// down the wallet may already be gone: the saved wallet is then changed directly.
  static void SettleWithoutEffect(engine::World* world, long long coins);
};
