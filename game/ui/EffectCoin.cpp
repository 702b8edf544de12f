#include "game/ui/EffectCoin.h"

#include <algorithm>
#include <memory>
#include <random>
#include <string>

#include "engine/core/World.h"
#include "engine/io/Log.h"
#include "engine/tween/Tweens.h"
#include "game/core/ListExtension.h"

STORYBET_REGISTER_COMPONENT(EffectCoin, "EffectCoin")

namespace {

constexpr float kMaxBurstDelay = 0.3f;

float DurationFor(float distance, float speed) { return speed > 0 ? distance / speed : 0.0f; }

float Uniform(float lo, float hi) {
  if (!(hi > lo)) return lo;
  return std::uniform_real_distribution<float>(lo, hi)(ListExtension::rng());
}

/// One coin of a running effect: done once it has finished the current phase (or is gone).
struct CoinFlight {
  engine::Ref<engine::Object> coin;
  bool done = false;
};
using Flights = std::shared_ptr<std::vector<CoinFlight>>;

bool AllDone(const Flights& flights) {
  return std::all_of(flights->begin(), flights->end(), [](const CoinFlight& f) { return f.done || !f.coin; });
}

engine::Vec2 PositionOf(const engine::Object* o) {
  const engine::Vec3 p = o->transform().position();
  return {p.x, p.y};
}

}  // namespace

void EffectCoin::OnCreate() { instance = engine::Ref<EffectCoin>(this); }

void EffectCoin::OnDestroy() {
  if (instance.get() == this) instance.reset();
}

std::string EffectCoin::ScaleTweenId(const engine::Object& counter) {
  return std::to_string(counter.GetInstanceID()) + "Scale";
}

void EffectCoin::CreateObjectRanDomMoveToTarget(int count, engine::Vec2 startPosition, CallMoved callMoved) {
  const engine::Vec2 end = objectTarget ? PositionOf(objectTarget.get()) : startPosition;
  Run(count, startPosition, end, objectTarget, std::move(callMoved));
}

void EffectCoin::CreateObjectRanDomMoveToTarget(int count, engine::Object* objectSpawn, engine::Object* target,
                                                CallMoved callMoved) {
  const engine::Vec2 start = objectSpawn ? PositionOf(objectSpawn) : engine::Vec2{};
  const engine::Vec2 end = target ? PositionOf(target) : start;
  Run(count, start, end, engine::Ref<engine::Object>(target), std::move(callMoved));
}

void EffectCoin::CreateObjectRanDomMoveToTarget(int count, engine::Vec2 startPosition, engine::Vec2 endPosition,
                                                CallMoved callMoved) {
  Run(count, startPosition, endPosition, objectTarget, std::move(callMoved));
}

void EffectCoin::CreateObjectRanDomMoveToTarget(int count, CallMoved callMoved) {
  CreateObjectRanDomMoveToTarget(count, ojSpawn.get(), objectTarget.get(), std::move(callMoved));
}

void EffectCoin::Run(int count, engine::Vec2 start, engine::Vec2 end, engine::Ref<engine::Object> counter,
                     CallMoved callMoved) {
  // Nothing to fly: no sprite could ever arrive, so report at once rather than never.
  if (count <= 0) {
    if (callMoved) callMoved(count);
    return;
  }
  if (!isActiveAndEnabled()) {
    engine::Log::Warning("EffectCoin: '" + object()->name() + "' is inactive; the coins are counted without flying");
    if (callMoved) callMoved(count);
    return;
  }
  StartRoutine(MoveCoins(count, start, end, std::move(counter), std::move(callMoved)));
}

engine::Routine EffectCoin::MoveCoins(int count, engine::Vec2 start, engine::Vec2 end,
                                      engine::Ref<engine::Object> counter, CallMoved callMoved) {
  const int n = std::min(count, kMaxSprites);
  countObject = n;
  const float distance = engine::Vec2::Distance(start, end);
  auto flights = std::make_shared<std::vector<CoinFlight>>();
  // Named, not temporaries in the co_await expressions: g++ 12 destroys such temporaries twice.
  const std::function<bool()> allDone = [flights] { return AllDone(flights); };

  // Burst: every coin waits a moment, then leaps to its own point around the start.
  const float burstTime = DurationFor(distance, speedExplore);
  for (int i = 0; i < n; ++i) {
    const engine::Vec3 point{Uniform(start.x - widthRange, start.x + widthRange),
                             Uniform(start.y - heightRange, start.y + heightRange), 0};
    engine::Object* coin = TakeCoin();
    flights->push_back({engine::Ref<engine::Object>(coin), false});
    if (!coin) continue;
    coin->transform().SetPosition({start.x, start.y, 0});
    engine::Sequence s = engine::Tweens::Sequence(*world());
    s.AppendInterval(Uniform(0, kMaxBurstDelay));
    s.Append(engine::Tweens::Move(engine::Ref<engine::Object>(coin), point, burstTime));
    s.AppendCallback([flights, i] { (*flights)[size_t(i)].done = true; });
  }
  auto burst = engine::WaitUntil(allDone);
  co_await burst;

  // Flight: all together into the end point; each coin goes out on arrival.
  const float flightTime = DurationFor(distance, speedMove);
  for (int i = 0; i < n; ++i) {
    CoinFlight& f = (*flights)[size_t(i)];
    f.done = false;
    if (!f.coin) continue;
    engine::Tweens::Move(f.coin, {end.x, end.y, 0}, flightTime).OnComplete([flights, i] {
      CoinFlight& arrived = (*flights)[size_t(i)];
      if (arrived.coin) arrived.coin->SetActive(false);
      arrived.done = true;
    });
  }
  auto flight = engine::WaitUntil(allDone);
  co_await flight;

  if (callMoved) callMoved(count);
  if (counter) BumpCounter(counter.get());
}

engine::Object* EffectCoin::TakeCoin() {
  for (auto& c : poolList)
    if (c && !c->activeSelf()) {
      c->SetActive(true);
      return c.get();
    }
  if (!objectPrefab) {
    engine::Log::Warning("EffectCoin: '" + object()->name() + "' has no coin sprite to copy");
    return nullptr;
  }
  engine::Object* coin = world()->Instantiate(*objectPrefab, object(), false);
  coin->transform().SetLocalPosition({0, 0, 0});
  coin->transform().SetLocalRotation(isRotation ? float(std::uniform_int_distribution<int>(0, 359)(ListExtension::rng()))
                                                : 0.0f);
  poolList.emplace_back(coin);
  coin->SetActive(true);
  return coin;
}

void EffectCoin::BumpCounter(engine::Object* counter) {
  const std::string id = ScaleTweenId(*counter);
  engine::World& w = *counter->world();
  w.System<engine::TweenSystem>().Kill(id);
  counter->transform().SetLocalScale({1, 1, 1});
  engine::Sequence s = engine::Tweens::Sequence(w);
  s.Append(engine::Tweens::ShakeScale(engine::Ref<engine::Object>(counter), 0.3f, 0.25f, 3, 90, true));
  s.SetId(id);
}

void EffectCoin::ClearPooling() {
  for (auto& c : poolList)
    if (c) world()->Destroy(c.get());
  poolList.clear();
}
