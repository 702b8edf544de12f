// The shared effects from the game scene's own subtrees: a fire that clings to its target and goes
// home when the target goes, hit sparks and blood bursts lent for 3 s of unscaled time, and the
// full-screen flash with its timings and touch blocking.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/io/SceneFile.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/actors/BloodExploreManager.h"
#include "game/actors/FireEffect.h"
#include "game/actors/FireEffectManager.h"
#include "game/actors/FirePool.h"
#include "game/actors/FlashPanel.h"
#include "game/actors/HitManager.h"
#include "tests/game/UiSceneFixture.h"

using engine::Object;
using engine::ParticleSystem;
using engine::Vec3;

// Runs effects taken from the real game scene and checks how they are lent and given back. A test
// builds the subtree with LoadEffects, asks a manager for an effect, steps frames and looks at
// position, particles and parent until the member is back under its pool. Managers are looked up
// only after the subtree is built, as they come from it. FlashTest loads a canvas part instead and
// judges the flash by its alpha and by taps on a button.
class EffectsTest : public UiSceneFixture {
 protected:
  /// Builds the game scene's "Effects" root (managers and pools) and runs one frame.
  void LoadEffects() {
    std::ifstream in(std::string(STORYBET_SOURCE_ASSETS) + "/scenes/Game.json");
    ASSERT_TRUE(in);
    nlohmann::json scene = nlohmann::json::parse(in);
    nlohmann::json effects;
    for (auto& o : scene["objects"])
      if (o["name"] == "Effects") effects = o;
    ASSERT_TRUE(effects.is_object()) << "the game scene has no Effects root";
    std::vector<std::string> errors;
    // Parse wants the text of a whole scene, so the one root is wrapped as {"objects": [...]}; the
    // inner braces around effects make the one-element array.
    auto desc = engine::SceneFile::Parse(nlohmann::json{{"objects", {effects}}}.dump(), "Game.json", errors);
    ASSERT_TRUE(desc) << (errors.empty() ? "" : errors.front());
    auto result = engine::SceneFile::Build(*desc, world());
    ASSERT_TRUE(result.ok()) << result.errors.front();
    Frames(1);
  }
  Object* MakeTarget(const std::string& name, Vec3 at, Object* parent = nullptr) {
    Object* o = world().CreateObject(name, parent);
    o->transform().SetPosition(at);
    return o;
  }
  static void ExpectNear(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
  }
  /// Free: inactive, under its pool, no target, no flames left.
  static void ExpectHome(FireEffect* fire, FirePool* pool) {
    EXPECT_FALSE(fire->object()->activeSelf());
    EXPECT_EQ(fire->object()->parent(), pool->object());
    EXPECT_FALSE(fire->targetFollow);
    EXPECT_FALSE(fire->fireEffect->IsPlaying());
    // A stopped system can still hold live particles, so the count is checked apart from
    // IsPlaying().
    EXPECT_EQ(fire->fireEffect->particleCount(), 0);
  }
};

TEST_F(EffectsTest, FireFollowsItsTargetUntilTheTargetGoesThenReturnsHome) {
  struct Case {
    const char* name;
    std::function<void(Object* target, Object* holder, FireEffect* fire)> end;
  };
  // Deactivating the holder leaves the target's own flag set, so the fire has to judge the target
  // by its whole hierarchy.
  const std::vector<Case> cases = {
      {"target deactivated (a blink)", [](Object* t, Object*, FireEffect*) { t->SetActive(false); }},
      {"target destroyed", [](Object* t, Object*, FireEffect*) { t->world()->Destroy(t); }},
      {"an ancestor of the target deactivated", [](Object*, Object* h, FireEffect*) { h->SetActive(false); }},
      {"the fire carried inside the target, which is deactivated",
       [](Object* t, Object*, FireEffect* f) {
         // The fire now sits below the target and becomes inactive together with it, so its return
         // may not depend on its being active itself.
         f->object()->SetParent(t, true);
         t->SetActive(false);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewWorld();
    LoadEffects();
    FireEffectManager* manager = FireEffectManager::Instance();
    ASSERT_TRUE(manager && manager->firePool);
    FirePool* pool = manager->firePool.get();
    Object* holder = MakeTarget("Holder", {0, 0, 0});
    Object* target = MakeTarget("Target", {2, 3, 1}, holder);

    FireEffect* fire = manager->GetFireEffect(target);
    ASSERT_NE(fire, nullptr);
    ExpectNear(fire->transform().position(), {2, 3, 1});  // on the target from the first frame
    Frames(3);
    EXPECT_TRUE(fire->fireEffect->IsPlaying());
    EXPECT_GT(fire->fireEffect->particleCount(), 0);
    target->transform().SetPosition({-4, 1, 2});
    Frames(1);
    ExpectNear(fire->transform().position(), {-4, 1, 2});
    StepFor(10);  // never leaves a live target on its own
    EXPECT_TRUE(fire->object()->activeInHierarchy());
    ASSERT_EQ(manager->GetFiresEffectActive(), std::vector<FireEffect*>{fire});

    c.end(target, holder, fire);
    Frames(2);
    ExpectHome(fire, pool);
    EXPECT_TRUE(manager->GetFiresEffectActive().empty());
  }
}

TEST_F(EffectsTest, FirePoolClonesWhenBusyAndReusesReturnedMembers) {
  LoadEffects();
  FireEffectManager* manager = FireEffectManager::Instance();
  FirePool* pool = manager->firePool.get();
  const size_t placed = pool->pooling.size();
  ASSERT_GE(placed, 1u);

  std::vector<Object*> targets;
  std::vector<FireEffect*> fires;
  // Runs placed + 1 times. With 2 members placed, i goes 0, 1, 2: two requests use the members,
  // the third finds none free and gets a clone, so the pool grows to 3.
  for (size_t i = 0; i <= placed; ++i) {
    targets.push_back(MakeTarget("T" + std::to_string(i), {float(i), 0, 0}));
    fires.push_back(manager->GetFireEffect(targets.back()));
    ASSERT_NE(fires.back(), nullptr);
  }
  EXPECT_EQ(pool->pooling.size(), placed + 1) << "one clone when every member burns";
  Frames(1);
  EXPECT_TRUE(fires.back()->fireEffect->IsPlaying()) << "the clone burns too";

  targets.front()->SetActive(false);
  Frames(1);
  ExpectHome(fires.front(), pool);
  Object* next = MakeTarget("Next", {7, 7, 0});
  // The others all still burn, so the first fire is the only free member; getting it back shows
  // that the pool looks for returned members before it clones.
  EXPECT_EQ(manager->GetFireEffect(next), fires.front()) << "the returned member is lent again";
  EXPECT_EQ(pool->pooling.size(), placed + 1);
  Frames(1);
  ExpectNear(fires.front()->transform().position(), {7, 7, 0});
  EXPECT_TRUE(fires.front()->fireEffect->IsPlaying());

  // The targets of these fires are still active, so it is this call, not the loss of a target,
  // that sends them home.
  manager->ReturnAllToPool();
  Frames(1);
  for (FireEffect* f : fires) ExpectHome(f, pool);
}

TEST_F(EffectsTest, ParticlesAtAPointAreLentForThreeUnscaledSeconds) {
  // Both fields are functions because NewWorld replaces the managers for each case, so Instance()
  // has to be asked when the case runs.
  struct Case {
    const char* name;
    std::function<ParticleSystem*(engine::Vec2)> play;
    std::function<ParticlePool*()> pool;
  };
  const std::vector<Case> cases = {
      {"blood", [](engine::Vec2 p) { return BloodExploreManager::Instance()->ExploreBlood(p); },
       [] { return BloodExploreManager::Instance()->bloodExplorePooling.get(); }},
      {"hit", [](engine::Vec2 p) { return HitManager::Instance()->HitEffect(p); },
       [] { return HitManager::Instance()->hitPool.get(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewWorld();
    LoadEffects();
    ParticlePool* pool = c.pool();
    ASSERT_NE(pool, nullptr);
    // Even a member that plays on awake must burst at the point, not back at the pool.
    pool->pooling.front()->playOnAwake = true;

    ParticleSystem* first = c.play({3, -2});
    ASSERT_NE(first, nullptr);
    ExpectNear(first->transform().position(), {3, -2, 0});
    ASSERT_GT(first->particleCount(), 0);
    // No frame has run since the burst, so the particles are still where they started. One that
    // began at the origin would lie hypot(3, 2), about 3.6, from the point, well over the limit of
    // 0.5.
    float farthest = 0;
    for (const auto& p : first->particles())
      farthest = std::max(farthest, std::hypot(p.position.x - 3, p.position.y + 2));
    EXPECT_LT(farthest, 0.5f) << "every particle starts at the point";

    StepFor(1);
    world().time().SetTimeScale(0);  // game time stopped meanwhile
    ParticleSystem* second = c.play({-5, 4});
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first) << "a burst still lent is not taken again";
    ExpectNear(second->transform().position(), {-5, 4, 0});

    StepUntil([&] { return !first->object()->activeSelf(); });
    EXPECT_TRUE(second->object()->activeSelf()) << "each is lent for its own 3 s";
    EXPECT_EQ(first->object()->parent(), pool->object());
    // The first burst was lent at 0 s and the second at 1 s, so they go home at 3 s and 4 s, and 1
    // s is left here. Game time stands still during the wait, so the result also shows that the
    // loan is counted in unscaled time.
    const double secondLeft = StepUntil([&] { return !second->object()->activeSelf(); });
    EXPECT_NEAR(secondLeft, 1.0, 0.05);
    EXPECT_EQ(second->object()->parent(), pool->object());

    world().time().SetTimeScale(1);
    EXPECT_EQ(c.play({0, 0}), first) << "a returned member is lent again";
  }
}

class FlashTest : public EffectsTest {
 protected:
  void SetUp() override {
    EffectsTest::SetUp();
    LoadCanvasParts({"FlashPanel"});
    panel = FlashPanel::intance.get();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->imageFlash);
    // A button under the flash: it is clickable exactly when the flash lets touches through.
    Object* canvas = world().FindObjectByName("Canvas");
    Object* b = world().CreateObject("Under", canvas);
    b->SetSiblingIndex(0);
    auto* rt = b->AddComponent<engine::RectTransform>();
    rt->sizeDelta = {400, 200};
    b->AddComponent<engine::Image>();
    b->AddComponent<engine::Button>()->onClick.AddListener([this] { ++clicks; });
    button = b;
    Frames(1);
  }
  float Alpha() const { return panel->imageFlash->color.a; }
  /// Taps the button under the flash; true when the tap reached it.
  bool TapGetsThrough() {
    // A tap steps frames itself, so time moves on during the check; a caller in the middle of a
    // fade must leave room for that.
    const int before = clicks;
    Tap(button);
    return clicks > before;
  }
  FlashPanel* panel = nullptr;
  Object* button = nullptr;
  int clicks = 0;
};

TEST_F(FlashTest, StartsTransparentAndLettingTouchesThrough) {
  EXPECT_FLOAT_EQ(Alpha(), 0);
  EXPECT_FALSE(panel->imageFlash->raycastTarget);
  EXPECT_TRUE(TapGetsThrough());
}

TEST_F(FlashTest, ShowFlashCoversAtTheFadeInEndRunsTheCallbackThenClearsAndUnblocks) {
  double calledAt = -1;
  float alphaAtCall = -1;
  const double start = world().time().unscaledTime;
  // The callback only records what it sees, because the alpha starts to fall right afterwards and
  // a check after the wait could miss the full cover.
  panel->ShowFlash(0, 0.2f, 0.2f, [&] {
    calledAt = world().time().unscaledTime - start;
    alphaAtCall = Alpha();
  });
  EXPECT_TRUE(panel->imageFlash->raycastTarget) << "blocking from the call on";
  StepFor(0.1);
  // Half of the 0.2 s fade has run, hence 0.5; the tolerance of 0.1 equals 0.02 s of fading.
  EXPECT_NEAR(Alpha(), 0.5f, 0.1f);
  StepUntil([&] { return calledAt >= 0; }, 1);
  EXPECT_NEAR(calledAt, 0.2, 0.02);
  EXPECT_FLOAT_EQ(alphaAtCall, 1) << "the screen is covered when the callback runs";
  EXPECT_FALSE(TapGetsThrough()) << "still blocking while fading out";  // taps take 3 frames
  const double gone = StepUntil([&] { return Alpha() == 0 && !panel->imageFlash->raycastTarget; }, 1);
  // Measured from the call: 0.2 s in and 0.2 s out. gone counts only from after the tap, so it
  // serves just as the failure message.
  EXPECT_NEAR(world().time().unscaledTime - start, 0.4, 0.04) << gone;
  EXPECT_TRUE(TapGetsThrough());
}

TEST_F(FlashTest, TurnOnWithoutTurnOffStaysCoveredAndBlocking) {
  panel->TurnOnFlash(0.2f);
  StepFor(5);
  EXPECT_FLOAT_EQ(Alpha(), 1);
  EXPECT_FALSE(TapGetsThrough());
  panel->TurnOffFlash(0.2f);
  StepFor(0.1);
  EXPECT_TRUE(panel->imageFlash->raycastTarget) << "unblocked only once faded out";
  // With the 0.1 s before, 0.25 s have now passed, more than the 0.2 s fade; the check above fell
  // in its middle.
  StepFor(0.15);
  EXPECT_FLOAT_EQ(Alpha(), 0);
  EXPECT_TRUE(TapGetsThrough());
}

TEST_F(FlashTest, FlashRunsInGameTimeAndTheReferenceEmptiesWithThePanel) {
  world().time().SetTimeScale(0);
  panel->TurnOnFlash(0.2f);
  // One second is five times the fade, so a flash on unscaled time would be fully opaque by now.
  StepFor(1);
  EXPECT_FLOAT_EQ(Alpha(), 0) << "no progress while game time is stopped";
  world().time().SetTimeScale(1);
  StepFor(0.25);
  EXPECT_FLOAT_EQ(Alpha(), 1);
  // Destroy empties the static reference at once, with no frame in between, so it can be tested
  // right away and does not keep a dead pointer.
  world().Destroy(panel->object());
  EXPECT_FALSE(FlashPanel::intance);
}
