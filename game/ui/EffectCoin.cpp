/*
 * Animates a coin gain with pooled sprites. The public overloads only work out a start, an end and
 * a counter, then meet in Run, which either reports at once or starts MoveCoins. That routine
 * takes sprites from the pool, waits for the whole burst, then for the whole flight, and finally
 * calls back and shakes the counter. Deactivating a sprite on arrival is what returns it to the
 * pool.
 */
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

// A distance of 3000 at speed 1500 takes 2 s. A speed of zero or less gives duration 0 instead of
// a division by zero or a negative time.
float DurationFor(float distance, float speed) { return speed > 0 ? distance / speed : 0.0f; }

float Uniform(float lo, float hi) {
  // Written as a negation so that equal, reversed and NaN bounds all return lo; the standard
  // distribution requires ordered bounds.
  if (!(hi > lo)) return lo;
  return std::uniform_real_distribution<float>(lo, hi)(ListExtension::rng());
}

engine::Vec2 PositionOf(const engine::Object* o) {
  const engine::Vec3 p = o->transform().position();
  return {p.x, p.y};
}

}  // namespace

void EffectCoin::OnCreate() { instance = engine::Ref<EffectCoin>(this); }

void EffectCoin::OnDestroy() {
  // Cleared only if it still points here, so destroying an older effect leaves a newer one
  // registered.
  if (instance.get() == this) instance.reset();
}

std::string EffectCoin::ScaleTweenId(const engine::Object& counter) {
  return std::to_string(counter.GetInstanceID()) + "Scale";
}

void EffectCoin::CreateObjectRanDomMoveToTarget(int count, engine::Vec2 startPosition, CallMoved callMoved) {
  // Without a target the coins end where they began; the distance is then 0, and so are both
  // durations.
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
  // The caller may be waiting for callMoved to refresh its counter, so an inactive effect still
  // reports the full count.
  if (!isActiveAndEnabled()) {
    engine::Log::Warning("EffectCoin: '" + object()->name() + "' is inactive; the coins are counted without flying");
    if (callMoved) callMoved(count);
    return;
  }
  StartRoutine(MoveCoins(count, start, end, std::move(counter), std::move(callMoved)));
}

engine::Routine EffectCoin::MoveCoins(int count, engine::Vec2 start, engine::Vec2 end,
                                      engine::Ref<engine::Object> counter, CallMoved callMoved) {
  // A gain of 250 flies 10 sprites, yet callMoved receives 250.
  const int n = std::min(count, kMaxSprites);
  countObject = n;
  // Both durations use this one distance rather than each coin's own path, so the coins of a phase
  // share the same travel time.
  const float distance = engine::Vec2::Distance(start, end);

  // Burst: every coin waits a moment, then leaps to its own point around the start. A coin
  // destroyed meanwhile only stops its own leap.
  const float burstTime = DurationFor(distance, speedExplore);
  std::vector<engine::Ref<engine::Object>> coins;
  std::vector<engine::Sequence> bursts;
  for (int i = 0; i < n; ++i) {
    const engine::Vec3 point{Uniform(start.x - widthRange, start.x + widthRange),
                             Uniform(start.y - heightRange, start.y + heightRange), 0};
    engine::Object* coin = TakeCoin();
    // A coin that cannot be made is skipped. If none can, both lists stay empty, the waits fall
    // through and callMoved still runs.
    if (!coin) continue;
    coins.emplace_back(coin);
    coin->transform().SetPosition({start.x, start.y, 0});
    engine::Sequence s = engine::Tweens::Sequence(*this);
    s.AppendInterval(Uniform(0, kMaxBurstDelay));
    s.Append(engine::Tweens::Move(engine::Ref<engine::Object>(coin), point, burstTime));
    bursts.push_back(s);
  }
  // The bursts overlap, so waiting for them in turn lasts about as long as the slowest: burstTime
  // plus at most 0.3 s.
  for (const engine::Sequence& s : bursts) co_await s;

  // Flight: all together into the end point; each coin goes out on arrival.
  const float flightTime = DurationFor(distance, speedMove);
  std::vector<engine::Tween> flights;
  for (const engine::Ref<engine::Object>& coin : coins)
    if (coin)
      flights.push_back(engine::Tweens::Move(coin, {end.x, end.y, 0}, flightTime).OnComplete([coin] {
        if (coin) coin->SetActive(false);
      }));
  for (const engine::Tween& t : flights) co_await t;

  if (callMoved) callMoved(count);
  // The counter is tested after the callback, which may have destroyed it; by now the callback has
  // also had its chance to change the text.
  if (counter) BumpCounter(counter.get());
}

engine::Object* EffectCoin::TakeCoin() {
  for (auto& c : poolList)
    if (c && !c->activeSelf()) {
      // Activation marks the sprite as taken, so the next call, from this effect or another
      // running one, passes over it.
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
  // A shake still running is killed and the scale put back to 1 first; otherwise a quick second
  // gain would shake from a half-distorted size and the counter could stay misshapen.
  w.System<engine::TweenSystem>().Kill(id);
  counter->transform().SetLocalScale({1, 1, 1});
  engine::Sequence s = engine::Tweens::Sequence(w);
  s.Append(engine::Tweens::ShakeScale(engine::Ref<engine::Object>(counter), 0.3f, 0.25f, 3, 90, true));
  // The id lets the next call find and kill this shake.
  s.SetId(id);
}

void EffectCoin::ClearPooling() {
  // References whose sprite has already been destroyed are empty and skipped.
  for (auto& c : poolList)
    if (c) world()->Destroy(c.get());
  poolList.clear();
}
