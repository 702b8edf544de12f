// The wallet and the coin effect: a gain's burst and flight and its timing, a loss's counter and
// callback timing, saturating sums, effects with nothing to fly, the counter's shake restarting,
// sprite reuse, and the wallet surviving a restart of the game.
#include <algorithm>
#include <climits>

#include "engine/anim/Animator.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Text.h"
#include "game/core/DataGame.h"
#include "game/core/ListExtension.h"
#include "game/ui/CoinManager.h"
#include "game/ui/EffectCoin.h"
#include "tests/game/UiSceneFixture.h"

using engine::Object;
using engine::Vec2;
using engine::Vec3;

// Runs the wallet and the coin effect together, using the counter and effect from the game scene.
// LoadWallet stores a total before loading the parts, because the wallet reads it when it is
// created. A gain changes and saves the wallet at once, while the counter's text waits for the
// sprites to arrive and the caller's callback comes later still. The tests step until something
// visible changes and compare the elapsed time with the distance divided by the effect's speeds.
class CoinTest : public UiSceneFixture {
 protected:
  void SetUp() override {
    UiSceneFixture::SetUp();
    // A fixed seed makes the random draws the same on every run.
    ListExtension::SetSeed(7);
  }
  /// The game scene's counter and coin effect, with `coins` in the saved wallet.
  void LoadWallet(int coins) {
    // Has to come before the parts are loaded, or the wallet would start from whatever was saved
    // earlier.
    engine::Preferences::SetInt(DataGame::coinTotal, coins);
    engine::Preferences::Save();
    LoadCanvasParts({"CoinCounter", "EffectCoin"});
    wallet = CoinManager::Instance();
    effect = EffectCoin::instance.get();
    ASSERT_NE(wallet, nullptr);
    ASSERT_NE(effect, nullptr);
    ASSERT_EQ(wallet->object()->name(), "CoinCounter") << "the scene's counter is the wallet";
    ASSERT_TRUE(effect->objectTarget);
  }
  std::string CounterText() const { return wallet->textCoin->text; }
  // Sprites that have arrived stay in `poolList` but are inactive, so this counts only those still
  // on screen.
  int ActiveSprites() const {
    return int(std::count_if(effect->poolList.begin(), effect->poolList.end(),
                             [](const auto& c) { return c && c->activeSelf(); }));
  }
  Vec2 CounterPosition() const {
    const Vec3 p = effect->objectTarget->transform().position();
    return {p.x, p.y};
  }
  // Counts the running tweens that carry the counter's own id, so tweens on the flying sprites do
  // not enter the number.
  int Shakes() {
    return world().System<engine::TweenSystem>().CountWithId(EffectCoin::ScaleTweenId(*effect->objectTarget));
  }

  CoinManager* wallet = nullptr;
  EffectCoin* effect = nullptr;
};

TEST_F(CoinTest, AGainBurstsTenCoinsIntoTheCounterAndCallsBackHalfASecondLater) {
  LoadWallet(100);
  EXPECT_EQ(wallet->coinCurrent, 100);
  EXPECT_EQ(CounterText(), "100");
  const Vec2 start{400, 300};
  const float d = Vec2::Distance(start, CounterPosition());
  int called = 0;
  wallet->AddCoinEffect(25, start, [&] { ++called; });
  EXPECT_EQ(wallet->coinCurrent, 125);
  EXPECT_EQ(SavedInt(DataGame::coinTotal), 125) << "saved at once";
  EXPECT_EQ(EffectsPlaying(DataGame::coinDropSound), 1);
  EXPECT_EQ(ActiveSprites(), 10) << "ten or more coins show as ten";
  EXPECT_EQ(effect->countObject, 10);
  // No frame has passed since the call, so every sprite must still sit exactly on the start point.
  for (auto& c : effect->poolList) {
    const Vec3 p = c->transform().position();
    EXPECT_NEAR(p.x, start.x, 1e-3);
    EXPECT_NEAR(p.y, start.y, 1e-3);
  }

  Frames(3);
  for (auto& c : effect->poolList) {  // the burst stays around the start point
    const Vec3 p = c->transform().position();
    EXPECT_LE(std::abs(p.x - start.x), effect->widthRange + 1e-3);
    EXPECT_LE(std::abs(p.y - start.y), effect->heightRange + 1e-3);
  }
  const double arrived = StepUntil([&] { return CounterText() != "100"; });
  // Both phases are timed from the same distance `d`, each with its own speed. The upper limit
  // below adds 0.3 s for the delay before flight and four frames for stepping.
  const double burst = d / effect->speedExplore, flight = d / effect->speedMove;
  EXPECT_GE(arrived, burst + flight);
  EXPECT_LE(arrived, 0.3 + burst + flight + 4 * kFrame);
  EXPECT_EQ(CounterText(), "125");
  EXPECT_EQ(ActiveSprites(), 0) << "every coin went out on arrival";
  EXPECT_EQ(EffectsPlaying(DataGame::coinCollectSound), 1);
  EXPECT_EQ(called, 0);
  // Measured from the arrival, not from the call, because StepUntil counts from where the previous
  // one stopped.
  EXPECT_NEAR(StepUntil([&] { return called == 1; }), 0.5, 1.5 * kFrame);
  // Another half second would reveal a callback that fires twice.
  StepFor(0.5);
  EXPECT_EQ(called, 1);
}

TEST_F(CoinTest, ALossLargerThanTheWalletLeavesZeroShownAfterHalfASecond) {
  LoadWallet(10);
  int called = 0;
  // The wallet stops at 0 because it holds only 10, yet the deport text shows the full amount
  // asked for, "-30".
  wallet->DeportCoinEffect(30, [&] { ++called; });
  EXPECT_EQ(wallet->coinCurrent, 0);
  EXPECT_EQ(SavedInt(DataGame::coinTotal), 0);
  EXPECT_EQ(wallet->textDeport->text, "-30");
  EXPECT_TRUE(wallet->animTextDeport->IsInState("DeportCoin"));
  EXPECT_EQ(CounterText(), "10");
  EXPECT_NEAR(StepUntil([&] { return CounterText() == "0"; }), 0.5, 1.5 * kFrame);
  EXPECT_EQ(called, 0);
  // Counted from the moment the text changed, so the callback comes about 1.5 s after the call.
  EXPECT_NEAR(StepUntil([&] { return called == 1; }), 1.0, 1.5 * kFrame);
  EXPECT_EQ(ActiveSprites(), 0);

  // The deport text came into view on the way.
  wallet->DeportCoinEffect(1);
  StepFor(0.5);
  EXPECT_GT(wallet->textDeport->color.a, 0.5f);
}

TEST_F(CoinTest, AddCoinChangesAndSavesTheWalletOnly) {
  LoadWallet(50);
  // A negative amount is accepted and takes coins away: 50 - 20 = 30.
  wallet->AddCoin(-20);  // a side-mode unlock
  EXPECT_EQ(wallet->coinCurrent, 30);
  EXPECT_EQ(SavedInt(DataGame::coinTotal), 30);
  EXPECT_EQ(CounterText(), "50") << "the caller updates the text";
  EXPECT_EQ(ActiveSprites(), 0);
  wallet->UpdateTextCoin();
  EXPECT_EQ(CounterText(), "30");
}

// Mended fault: sums used to wrap, so a large gain could make the wallet negative.
TEST_F(CoinTest, SumsSaturateWithinZeroAndIntMax) {
  LoadWallet(0);
  enum class Op { Add, Effect, Deport };
  struct Case {
    int start;
    Op op;
    int amount;
    int expected;
  };
  // Each row gives the starting wallet, the call, its amount and the expected result. Deporting a
  // negative amount adds coins: 5 minus INT_MIN would be 2147483653, which is above INT_MAX, and
  // INT_MIN cannot even be negated within an int.
  const Case cases[] = {
      {INT_MAX - 5, Op::Add, 100, INT_MAX},      {INT_MAX, Op::Add, INT_MAX, INT_MAX},
      {10, Op::Add, INT_MIN, 0},                 {INT_MAX - 1, Op::Effect, 2, INT_MAX},
      {5, Op::Deport, INT_MAX, 0},               {5, Op::Deport, INT_MIN, INT_MAX},
      {INT_MAX, Op::Deport, -1, INT_MAX},
  };
  for (const Case& c : cases) {
    // Sets the wallet directly without saving, so the stored value checked below can only come
    // from the call itself.
    wallet->coinCurrent = c.start;
    switch (c.op) {
      case Op::Add: wallet->AddCoin(c.amount); break;
      case Op::Effect: wallet->AddCoinEffect(c.amount, {0, 0}); break;
      case Op::Deport: wallet->DeportCoinEffect(c.amount); break;
    }
    EXPECT_EQ(wallet->coinCurrent, c.expected) << c.start << " and " << c.amount;
    EXPECT_EQ(SavedInt(DataGame::coinTotal), c.expected);
  }
  // Lets the flights and delayed counter updates from all the rows finish. The text must then
  // agree with the last row's wallet.
  StepFor(2);
  EXPECT_EQ(CounterText(), std::to_string(INT_MAX));

  // A stored value out of range is read back within range.
  engine::Preferences::SetInt(DataGame::coinTotal, -7);
  engine::Preferences::Save();
  // A new world makes the wallet start again and read the stored number, here -7, which must come
  // out as 0.
  NewWorld();
  LoadWallet(-7);
  EXPECT_EQ(wallet->coinCurrent, 0);
  EXPECT_EQ(CounterText(), "0");
}

// Mended fault: an effect for 0 coins or fewer waited for sprites that never came.
TEST_F(CoinTest, NothingToFlyCallsBackAtOnce) {
  LoadWallet(40);
  for (int count : {0, -3}) {
    std::vector<int> moved;
    // The callback has to run inside this call, with the count exactly as passed, even -3. No
    // frame is stepped before the check.
    effect->CreateObjectRanDomMoveToTarget(count, Vec2{100, 100}, [&](int n) { moved.push_back(n); });
    EXPECT_EQ(moved, std::vector<int>{count});
    EXPECT_TRUE(effect->poolList.empty());
  }

  int called = 0;
  // At wallet level a gain of 0 still plays the collect sound and keeps the half-second wait
  // before the callback.
  wallet->AddCoinEffect(0, {100, 100}, [&] { ++called; });  // a multiplied win that came out as 0
  EXPECT_EQ(wallet->coinCurrent, 40);
  EXPECT_EQ(EffectsPlaying(DataGame::coinCollectSound), 1);
  EXPECT_EQ(CounterText(), "40");
  EXPECT_NEAR(StepUntil([&] { return called == 1; }), 0.5, 1.5 * kFrame);
  EXPECT_EQ(Shakes(), 0) << "nothing arrived to bump the counter";
}

TEST_F(CoinTest, TwoQuickGainsRestartTheCountersShake) {
  LoadWallet(0);
  Object* counter = effect->objectTarget.get();
  std::vector<double> arrivals;
  for (int i = 0; i < 2; ++i)  // from the counter itself: each arrives within the burst delay
    effect->CreateObjectRanDomMoveToTarget(1, CounterPosition(), [&](int) {
      arrivals.push_back(world().time().unscaledTime);
    });
  // Highest number of shakes seen at once, sampled on each step. A 2 would mean that two of them
  // were scaling the counter together.
  int most = 0;
  StepUntil([&] {
    most = std::max(most, Shakes());
    return arrivals.size() == 2;
  });
  ASSERT_EQ(arrivals.size(), 2u);
  ASSERT_LT(arrivals[1] - arrivals[0], 0.3) << "the second bump comes while the first shakes";
  // This frame passes before the timing below starts, which is why `kFrame` is added to `ended`.
  Frames(1);
  EXPECT_EQ(Shakes(), 1);
  const double ended = StepUntil([&] {
    most = std::max(most, Shakes());
    return Shakes() == 0;
  });
  EXPECT_EQ(most, 1) << "the second bump killed the first";
  EXPECT_NEAR(kFrame + ended, 0.3, 3 * kFrame) << "it ran its full length from the second bump";
  // The scale must return to exactly 1, so a shake cut short leaves no trace on the counter.
  const Vec3 s = counter->transform().localScale();
  EXPECT_FLOAT_EQ(s.x, 1);
  EXPECT_FLOAT_EQ(s.y, 1);
}

TEST_F(CoinTest, FromTheCounterItselfBothPhasesTakeNoTime) {
  LoadWallet(0);
  // The distance is 0 here, so a plain division by the zero speed would be 0 / 0 and give a
  // duration that is not a number.
  for (float speed : {1500.0f, 0.0f}) {  // a zero speed in the data must not stall or blow up
    effect->speedExplore = effect->speedMove = speed;
    int moved = 0;
    effect->CreateObjectRanDomMoveToTarget(5, CounterPosition(), [&](int n) { moved = n; });
    const double took = StepUntil([&] { return moved == 5; });
    // The lower limit is there to catch a wait that ended without the callback having come.
    EXPECT_GE(took, 0);
    EXPECT_LE(took, 0.3 + 4 * kFrame);
    for (auto& c : effect->poolList) {
      const Vec3 p = c->transform().position();
      EXPECT_NEAR(p.x, CounterPosition().x, 1e-3);
      EXPECT_NEAR(p.y, CounterPosition().y, 1e-3);
    }
  }
}

TEST_F(CoinTest, SpritesAreReusedOnlyOnceTheyHaveArrived) {
  LoadWallet(0);
  int done = 0;
  auto count = [&](int) { ++done; };
  // Twelve coins show as ten sprites. None of them is free when the second effect starts, so its
  // three are added: 10 + 3 = 13.
  effect->CreateObjectRanDomMoveToTarget(12, Vec2{300, 300}, count);
  effect->CreateObjectRanDomMoveToTarget(3, Vec2{600, 300}, count);
  EXPECT_EQ(effect->poolList.size(), 13u) << "a running effect keeps its own sprites";
  ASSERT_GE(StepUntil([&] { return done == 2; }), 0);
  // All 13 sprites are idle by now, so these ten come from the pool and the list does not grow.
  effect->CreateObjectRanDomMoveToTarget(10, Vec2{300, 300}, count);
  EXPECT_EQ(effect->poolList.size(), 13u) << "arrived sprites are taken again";
  for (auto& c : effect->poolList) {
    EXPECT_EQ(c->parent(), effect->object());
    // With rotation on, each sprite gets a whole number of degrees from 0 to 359.
    const float r = c->transform().localRotation();
    EXPECT_EQ(r, std::floor(r));
    EXPECT_GE(r, 0);
    EXPECT_LT(r, 360);
  }
  ASSERT_GE(StepUntil([&] { return done == 3; }), 0);

  // Emptying the pool first means the next two sprites are new and cannot carry an angle from an
  // earlier flight.
  effect->ClearPooling();
  EXPECT_TRUE(effect->poolList.empty());
  effect->isRotation = false;
  effect->CreateObjectRanDomMoveToTarget(2, Vec2{300, 300}, count);
  for (auto& c : effect->poolList) EXPECT_EQ(c->transform().localRotation(), 0);
}

TEST_F(CoinTest, TheWalletSurvivesARestartInTheSameDataFolder) {
  LoadWallet(0);
  wallet->AddCoin(40);
  int called = 0;
  wallet->AddCoinEffect(15, {500, 500}, [&] { ++called; });
  // The wallet was saved when the gain was made, so ending the world in mid-flight loses no coins.
  // The pending callback must simply never run.
  NewWorld();  // the game ends before the coins arrive
  EXPECT_FALSE(EffectCoin::instance);
  EXPECT_EQ(called, 0);

  // Opening the file again makes the total come from disk and not from values still in memory: 0 +
  // 40 + 15 = 55.
  engine::Preferences::Open(prefsFile());  // a new process reading the same file
  EXPECT_EQ(engine::Preferences::GetInt(DataGame::coinTotal), 55);
  LoadCanvasParts({"CoinCounter", "EffectCoin"});
  EXPECT_EQ(CoinManager::Instance()->coinCurrent, 55);
  EXPECT_EQ(CoinManager::Instance()->textCoin->text, "55");
}
