#pragma once
// The player's wallet: coinCurrent, persisted under the preference "coinTotal" and shown in the
// counter text. Changes are applied and saved at once; the effects only show them (a gain's coins
// flying into the counter, a loss's "-" amount by the counter) and call back when they are done.
//
// The wallet stays within 0 .. INT_MAX whatever is added or taken: sums saturate instead of
// wrapping.
#include <functional>

#include "engine/anim/Animator.h"
#include "engine/core/Math.h"
#include "engine/ui/Text.h"
#include "game/core/Singleton.h"

class CoinManager : public Singleton<CoinManager> {
 public:
  /// The counter text.
  engine::Ref<engine::Text> textCoin;
  /// The wallet, never below 0.
  int coinCurrent = 0;
  /// Shows a loss ("-" and the amount).
  engine::Ref<engine::Text> textDeport;
  /// Plays "DeportCoin" on textDeport.
  engine::Ref<engine::Animator> animTextDeport;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    f.Add("textCoin", &CoinManager::textCoin);
    f.Add("coinCurrent", &CoinManager::coinCurrent);
    f.Add("textDeport", &CoinManager::textDeport);
    f.Add("animTextDeport", &CoinManager::animTextDeport);
  }

  /// coinCurrent from "coinTotal" (default 0), shown in the counter.
  void OnCreate() override;

  /// Adds `coin` (negative: takes) and saves; the counter text is left to the caller.
  void AddCoin(int coin);
  /// "coinTotal" = coinCurrent, saved at once.
  void SaveCoin();
  /// The counter shows coinCurrent.
  void UpdateTextCoin();
  /// A gain with its effect: "UIs/CoinDrop", the wallet changed and saved, the coins fly from
  /// `positionStart` (world point) into the counter; on arrival "UIs/Coin Collect" and the counter
  /// updated; `callAdded` 0.5 s (game time) after that.
  void AddCoinEffect(int coin, engine::Vec2 positionStart, std::function<void()> callAdded = nullptr);
  /// A loss with its effect: the wallet changed and saved, "DeportCoin" played with "-<coin>"; the
  /// counter updated 0.5 s later and `callback` 1 s after that (game time).
  void DeportCoinEffect(int coin, std::function<void()> callback = nullptr);

  /// current + delta, kept within 0 .. INT_MAX.
  static int ClampedSum(int current, long long delta);
};
