/*
 * Holds the coin total and separates the real change from its display. Gains and losses pass
 * through ClampedSum and are saved first; the sounds, flying coins, label and counter text follow
 * later. An animation cut short therefore costs the player no coins and refunds none.
 */
#include "game/ui/CoinManager.h"

#include <algorithm>
#include <climits>
#include <string>

#include "engine/io/Preferences.h"
#include "engine/tween/Tweens.h"
#include "game/core/AudioManager.h"
#include "game/core/DataGame.h"
#include "game/ui/EffectCoin.h"

STORYBET_REGISTER_COMPONENT(CoinManager, "CoinManager")

int CoinManager::ClampedSum(int current, long long delta) {
  // The sum is formed in 64 bits before clamping, so it cannot wrap: 100 with -300 gives 0, and
  // INT_MAX with 300 stays INT_MAX.
  return int(std::clamp<long long>(static_cast<long long>(current) + delta, 0, INT_MAX));
}

void CoinManager::OnCreate() {
  // Adding 0 looks idle but clamps the stored value, so a negative preference starts as 0.
  coinCurrent = ClampedSum(engine::Preferences::GetInt(DataGame::coinTotal, 0), 0);
  UpdateTextCoin();
}

void CoinManager::AddCoin(int coin) {
  coinCurrent = ClampedSum(coinCurrent, coin);
  SaveCoin();
}

void CoinManager::SaveCoin() {
  engine::Preferences::SetInt(DataGame::coinTotal, coinCurrent);
  engine::Preferences::Save();
}

void CoinManager::UpdateTextCoin() {
  if (textCoin) textCoin->SetText(std::to_string(coinCurrent));
}

void CoinManager::AddCoinEffect(int coin, engine::Vec2 positionStart, std::function<void()> callAdded) {
  if (AudioManager* audio = AudioManager::Instance()) audio->PlayEffect(DataGame::coinDropSound, 0.8f);
  AddCoin(coin);

  // The coins may land after the wallet has been destroyed; then neither the counter nor callAdded
  // is touched.
  auto arrived = [self = engine::Ref<CoinManager>(this), callAdded = std::move(callAdded)](int) {
    if (!self) return;
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayEffect(DataGame::coinCollectSound, 0.8f);
    self->UpdateTextCoin();
    if (callAdded) {
      engine::Sequence s = engine::Tweens::Sequence(*self->world());
      s.AppendInterval(0.5f);
      s.AppendCallback(callAdded);
    }
  };
  if (EffectCoin* effect = EffectCoin::instance.get())
    effect->CreateObjectRanDomMoveToTarget(coin, positionStart, arrived);
  else
    arrived(coin);  // no effect in the scene: the coins count as arrived
}

void CoinManager::DeportCoinEffect(int coin, std::function<void()> callback) {
  // Widened before negation, because negating INT_MIN as an int would overflow.
  coinCurrent = ClampedSum(coinCurrent, -static_cast<long long>(coin));
  SaveCoin();
  if (animTextDeport) animTextDeport->Play("DeportCoin", 0, 0);
  if (textDeport) {
    std::string text = "-";  // appended, not "-" + ...: g++ 12 warns falsely on that at -O2
    // The label shows the amount asked for, even if the wallet held less: a loss of 300 from 120
    // shows -300 and leaves 0.
    text += std::to_string(coin);
    textDeport->SetText(text);
  }

  engine::Sequence s = engine::Tweens::Sequence(*this);
  s.AppendInterval(0.5f);
  s.AppendCallback([this] { UpdateTextCoin(); });
  s.AppendInterval(1.0f);
  s.AppendCallback([callback = std::move(callback)] {
    if (callback) callback();
  });
}
