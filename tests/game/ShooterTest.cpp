// Shooters: the homing arc (timing, peak, moving targets, a target at the launch x or at another
// depth), straight shots, the projectile's facing, the gunman's bullet and the bomber's bomb with
// and without a callback, and the dragon's fire. Throwers and pools come from the shipped prefabs.
#include <cmath>
#include <string>

#include "engine/render/ParticleSystem.h"
#include "engine/tween/Tweens.h"
#include "game/actors/Arrow.h"
#include "game/actors/ArrowPool.h"
#include "game/actors/DragonScript.h"
#include "game/actors/FireEffect.h"
#include "game/actors/FireEffectManager.h"
#include "game/actors/HumanBow.h"
#include "game/actors/HumanGun.h"
#include "game/actors/HumanSpearSparta.h"
#include "game/actors/PersianBombScript.h"
#include "game/core/DataGame.h"
#include "game/core/ObjectPool.h"
#include "game/core/ParticlePool.h"
#include "tests/game/CharacterFixture.h"

using engine::Object;
using engine::Vec3;

// Fires projectiles at marker objects, steps the game by frames and compares positions, callbacks
// and pool state with figures worked out from distance and speed. Throwers and pools are loaded as
// separate prefabs, so a test joins them by setting the thrower's pool reference before it shoots.
// The projectile in use is then mostly read as the first entry of that pool. SetUp adds the
// Effects root to what the base fixture prepares.
class ShooterTest : public CharacterFixture {
 protected:
  void SetUp() override {
    CharacterFixture::SetUp();
    LoadGameRoots({"Effects"});
  }
  Object* Point(const std::string& name, Vec3 at) {
    Object* o = world().CreateObject(name);
    o->transform().SetPosition(at);
    return o;
  }
  /// A lone arrow (its own pool of one), ready to fly.
  Arrow* LoneArrow() {
    // Each call loads a new pool, so no arrow carries state over from an earlier case. A prefab
    // that fails to load gives a null arrow instead of a null dereference here.
    Object* pool = LoadPrefab("Projectiles/ArrowPool");
    return pool ? pool->GetComponent<ArrowPool>()->GetObjectInPooling() : nullptr;
  }
  static Vec3 Pos(const Object* o) { return o->transform().position(); }
  static Vec3 Pos(const engine::Component* c) { return c->object()->transform().position(); }
};

TEST_F(ShooterTest, BallisticArcTakesOneSecondOverFourUnitsAtSpeedFourAndPeaksTwoHigh) {
  Arrow* arrow = LoneArrow();
  ASSERT_TRUE(arrow);
  Object* from = Point("From", {0, 0, 0});
  Object* to = Point("To", {4, 0, 0});
  // A time since the start cannot be negative, so -1 stands for "not called yet" in the check at
  // mid-flight.
  double calledAt = -1;
  float xAtCall = 0;
  const double start = Now();
  arrow->ShotArrow(from, to, 4, true, [&] {
    calledAt = Now() - start;
    xAtCall = Pos(arrow).x;
  });
  RunTo(start, 0.5);
  // After half a second x is 4 * 0.5 = 2. Both ends lie at y 0, so this midpoint is also the top
  // of the arc.
  EXPECT_NEAR(Pos(arrow).x, 2, 1e-3);
  EXPECT_NEAR(Pos(arrow).y, 2, 1e-3);
  EXPECT_LT(calledAt, 0);
  // The flight advances in whole frames, so two spare frames let the arrival at 1 s happen before
  // the checks.
  RunTo(start, 1.0 + 2 * kFrame);
  EXPECT_NEAR(calledAt, 1.0, kFrame + 1e-6);
  EXPECT_NEAR(xAtCall, 4, 1e-5) << "called back in the frame x reaches the target";
  EXPECT_FALSE(arrow->isMoving);
  EXPECT_FALSE(arrow->object()->activeSelf()) << "isDestroyShoted sends it back to its pool";
  EXPECT_EQ(arrow->object()->parent(), arrow->parent.get());
}

TEST_F(ShooterTest, HomingArrowFollowsAMovingTargetFromItsFixedLaunchMarker) {
  Arrow* arrow = LoneArrow();
  Object* from = Point("From", {0, 0, 0});
  Object* to = Point("To", {6, 0, 0});
  bool hit = false;
  arrow->ShotArrow(from, to, 3, false, [&] { hit = true; });
  // The target comes to rest after 1 s, when an arrow at speed 3 has covered about 3 of the 5
  // units in x. The hit therefore falls on the final position, which makes the expected end point
  // exact.
  engine::Tweens::Move(engine::Ref<Object>(to), {5, 1.5f, 0}, 1.0f);
  // The limit of 240 frames turns a flight that never arrives into a failed assertion rather than
  // an endless loop.
  for (int i = 0; i < 240 && !hit; ++i) {
    Frames(1);
    ASSERT_TRUE(std::isfinite(Pos(arrow).x) && std::isfinite(Pos(arrow).y));
  }
  ASSERT_TRUE(hit);
  EXPECT_NEAR(Pos(arrow).x, 5, 1e-4);
  EXPECT_NEAR(Pos(arrow).y, 1.5, 1e-4);
  EXPECT_NEAR(Pos(arrow->spawnOj.get()).x, 0, 1e-6) << "the launch marker stays put";
  EXPECT_TRUE(arrow->object()->activeSelf()) << "without isDestroyShoted it stays where it landed";
}

TEST_F(ShooterTest, TargetAtTheLaunchXOrAtAnotherDepthStillArrives) {
  struct Case {
    const char* what;
    Vec3 from, to;
    int logged;  // lines about a target at the launch x
  };
  // Straight above, the horizontal distance is 0, and dividing by it would give an infinite or
  // undefined height. In the other case only the depth is unusual: x still differs by 2, so no
  // line may be logged.
  for (const Case& c : {Case{"straight above", {1, 0, 0}, {1, 3, 0}, 1},
                        Case{"another depth", {0, 0, 0}, {2, 1, 5}, 0}}) {
    SCOPED_TRACE(c.what);
    // Each case counts its own log lines; without this the second would also count the one from
    // the first.
    warnings.clear();
    Arrow* arrow = LoneArrow();
    Object* to = Point("To", c.to);
    bool hit = false;
    arrow->ShotArrow(Point("From", c.from), to, 4, true, [&] { hit = true; });
    for (int i = 0; i < 120 && !hit; ++i) Frames(1);
    EXPECT_TRUE(hit);
    EXPECT_TRUE(std::isfinite(arrow->movePosition.y));
    // The arrow has gone back to its pool by now, so the end of the flight is read from
    // movePosition and not from the transform.
    EXPECT_NEAR(arrow->movePosition.x, c.to.x, 1e-5);
    EXPECT_NEAR(arrow->movePosition.y, c.to.y, 1e-5);
    EXPECT_EQ(WarningsContaining("at the launch x"), c.logged);
  }
}

TEST_F(ShooterTest, TargetCrossingTheLaunchXIsLoggedAndTheFlightGoesOn) {
  Arrow* arrow = LoneArrow();
  Object* to = Point("To", {2, 0, 0});
  bool hit = false;
  arrow->ShotArrow(Point("From", {0, 0, 0}), to, 1, true, [&] { hit = true; });
  // The target slides from x 2 to -2 and so passes the launch x. At speed 1 the arrow covers at
  // most 0.6 units during the whole slide.
  engine::Tweens::Move(engine::Ref<Object>(to), {-2, 0, 0}, 0.6f);
  for (int i = 0; i < 600 && !hit; ++i) {
    Frames(1);
    ASSERT_TRUE(std::isfinite(Pos(arrow).y)) << "frame " << i;
  }
  EXPECT_TRUE(hit);
  // How many frames find the target near the launch x depends on the stepping, so only a lower
  // bound is fixed.
  EXPECT_GE(WarningsContaining("at the launch x"), 1);
}

TEST_F(ShooterTest, StraightShotOfSixAndAHalfUnitsAtThirteenTakesHalfASecond) {
  Object* spearman = LoadPrefab("Characters/HumanSpearSparta");
  auto* thrower = spearman->GetComponent<HumanSpearSparta>();
  thrower->spearOjPooling = engine::Ref<ArrowPool>(LoadPrefab("Projectiles/SpearPool")->GetComponent<ArrowPool>());
  // The expected time rests on this prefab value, 6.5 / 13 = 0.5 s. If the prefab changes, the
  // test stops here with a clear cause.
  ASSERT_FLOAT_EQ(thrower->speed, 13);
  const Vec3 from = Pos(thrower->spawnSpear.get());
  const Vec3 to{from.x + 3.9f, from.y + 5.2f, 0};  // 6.5 units away
  double calledAt = -1;
  const double start = Now();
  thrower->ShotLine(to, [&] { calledAt = Now() - start; }, false);
  RunTo(start, 0.6);
  EXPECT_NEAR(calledAt, 0.5, 1.5 * kFrame);
  Arrow* spear = thrower->spearOjPooling->pooling.front().get();
  EXPECT_NEAR(Pos(spear).x, to.x, 1e-4);
  EXPECT_NEAR(Pos(spear).y, to.y, 1e-4);
  // The rotation is in degrees: atan2 gives about 0.927 radians, which times 57.29578 is about
  // 53.13.
  EXPECT_NEAR(spear->transform().rotation(), std::atan2(5.2, 3.9) * 57.29578, 1e-3);
  EXPECT_TRUE(spear->object()->activeSelf()) << "a spear stays where it lands";
}

TEST_F(ShooterTest, ALeftFacingArchersArrowFacesLeftAndKeepsItLater) {
  Object* left = LoadPrefab("Characters/HumanBow", "", {}, {0, 0, 0});
  Object* right = LoadPrefab("Characters/HumanBow", "", {}, {-6, 0, 0});
  left->transform().SetLocalScale({-1, 1, 1});
  auto* pool = LoadPrefab("Projectiles/ArrowPool")->GetComponent<ArrowPool>();
  // Both archers share one pool, so the second shot can meet whatever the first left on the arrow.
  for (Object* o : {left, right}) o->GetComponent<HumanBow>()->arrowOjPooling = engine::Ref<ArrowPool>(pool);
  Arrow* arrow = pool->pooling.front().get();
  // Taken before any shot, so the later comparisons show that only the sign changes and the size
  // is kept.
  const float magnitude = std::abs(arrow->transform().localScale().x);
  Object* target = Point("Target", {-4, 0, 0});
  bool hit = false;
  left->GetComponent<HumanBow>()->Shot(target, [&] { hit = true; }, true);
  EXPECT_FLOAT_EQ(arrow->transform().localScale().x, -magnitude);
  EXPECT_EQ(left->GetComponent<HumanBow>()->target.get(), target);
  for (int i = 0; i < 300 && !hit; ++i) Frames(1);
  ASSERT_TRUE(hit);
  // The arrow must be back in its pool before the second shot, or the pool could not hand out the
  // same one.
  ASSERT_FALSE(arrow->object()->activeSelf());
  right->GetComponent<HumanBow>()->Shot(Point("Far", {4, 0, 0}), nullptr, true);
  EXPECT_EQ(pool->pooling.front().get(), arrow) << "the same pooled arrow";
  EXPECT_TRUE(arrow->object()->activeSelf());
  EXPECT_FLOAT_EQ(arrow->transform().localScale().x, -magnitude) << "a right-facing thrower leaves the sign";
}

TEST_F(ShooterTest, GunmansBulletHitsWithOrWithoutACallback) {
  for (bool withCallback : {false, true}) {
    SCOPED_TRACE(withCallback ? "with a callback" : "without");
    Object* gunman = LoadPrefab("Characters/HumanGun");
    auto* gun = gunman->GetComponent<HumanGun>();
    Object* pools = LoadPrefab("Projectiles/BulletPools");
    gun->bulletOjPooling = engine::Ref<ObjectPool>(pools->Find("BulletPool")->GetComponent<ObjectPool>());
    gun->effectExploreBulletPooling = engine::Ref<ParticlePool>(pools->Find("BulletImpactPool")->GetComponent<ParticlePool>());
    gun->speed = 10;
    Object* target = Point("Target", {6, 1.3f, 0});
    int calls = 0;
    gun->Shot(target, withCallback ? std::function<void()>([&] { ++calls; }) : nullptr);
    EXPECT_EQ(EffectsPlaying(DataGame::shootBulletSound), 1);
    Object* bullet = gun->bulletOjPooling->pooling.front().get();
    EXPECT_TRUE(bullet->activeSelf());
    // At speed 10 this allows 8 units of flight, enough to land on the target at x 6.
    StepFor(0.8);
    EXPECT_EQ(calls, withCallback ? 1 : 0);
    // The explosion sound depends on the callback, while the bullet's return and the impact
    // particles come either way.
    EXPECT_EQ(EffectsPlaying(DataGame::fireExplosionSound), withCallback ? 1 : 0);
    EXPECT_FALSE(bullet->activeSelf()) << "the bullet went back to its pool";
    engine::ParticleSystem* impact = gun->effectExploreBulletPooling->pooling.front().get();
    EXPECT_TRUE(impact->object()->activeSelf());
    EXPECT_NEAR(Pos(impact).x, 6, 1e-4);
    EXPECT_NEAR(Pos(impact).y, 1.3, 1e-4);
    // Both go before the next case, which loads its own and again reads the front entry of a pool.
    world().Destroy(gunman);
    world().Destroy(pools);
    StepFor(2.5);  // the explosion sound ends before the next case
  }
}

TEST_F(ShooterTest, BombSpinsTowardsItsTargetAndGoesWithTheThrower) {
  Object* thrower = LoadPrefab("Characters/PersianBomb");
  auto* bomber = thrower->GetComponent<PersianBombScript>();
  Object* pools = LoadPrefab("Projectiles/BombPools");
  bomber->bombOjPooling = engine::Ref<ObjectPool>(pools->Find("BombPool")->GetComponent<ObjectPool>());
  bomber->effectExploreBombPooling = engine::Ref<ParticlePool>(pools->Find("BombExplosionPool")->GetComponent<ParticlePool>());
  bomber->speedShot = 4;
  bomber->speedRotate = 90;
  // The target is level with the launch point, so only x differs between the two ends.
  Object* target = Point("Target", {4, Pos(bomber->spawnBomb.get()).y, 0});
  int calls = 0;
  bomber->Shot(target, [&] { ++calls; });
  EXPECT_TRUE(bomber->isShotting);
  EXPECT_EQ(EffectsPlaying(DataGame::throwSound), 1);
  Object* bomb = bomber->bombCurrent.get();
  StepFor(0.5);
  // At 90 degrees per second the bomb has turned by about 45, so 30 leaves room for frame steps
  // while still fixing the direction.
  EXPECT_GT(bomb->transform().rotation(), 30) << "counter-clockwise towards a target on the right";
  StepFor(0.6);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(bomber->isShotting);
  EXPECT_EQ(EffectsPlaying(DataGame::rocketExplosionSound), 1);
  EXPECT_FALSE(bomb->activeSelf());
  EXPECT_NEAR(Pos(bomber->effectExploreBombPooling->pooling.front().get()).x, 4, 1e-4);

  // A thrower destroyed mid-flight takes its flight with it: no callback later.
  bomber->Shot(target, [&] { ++calls; });
  Frames(2);
  world().Destroy(thrower);
  // Longer than the 1.1 s in which the first bomb landed, so a callback that survived the thrower
  // would show up as a second call.
  StepFor(1.5);
  EXPECT_EQ(calls, 1);
}

TEST_F(ShooterTest, DragonSetsEachTaggedObjectOnFireOnceWhileAttacking) {
  Object* dragonObject = LoadPrefab("Characters/Dragon");
  auto* dragon = dragonObject->GetComponent<DragonScript>();
  ASSERT_TRUE(dragon->fireEffect);
  std::vector<std::string> attacked;
  dragon->callAttack = [&](Object* o) { attacked.push_back(o ? o->name() : "?"); };
  const Vec3 breath = Pos(dragon->fireEffect.get());
  // The tag is what sets the man apart. The rock has a body and a collider too and lies in the
  // breath throughout, yet must never be reported.
  Object* man = Build(nlohmann::json::parse(R"({"objects": [{"name": "Man", "tag": "CanDragonAttack",
      "components": [{"type": "Rigidbody2D", "bodyType": 1}, {"type": "BoxCollider2D", "size": [0.5, 1.5]}]}]})"));
  Object* rock = Build(nlohmann::json::parse(R"({"objects": [{"name": "Rock",
      "components": [{"type": "Rigidbody2D", "bodyType": 1}, {"type": "BoxCollider2D", "size": [0.5, 0.5]}]}]})"));
  // He starts 5 units outside the breath, so his entry happens under the conditions each step sets
  // up.
  man->transform().SetPosition({breath.x + 5, breath.y, 0});
  rock->transform().SetPosition(breath);
  Frames(2);

  dragon->ShowFire(true, false);  // breath without attack
  man->transform().SetPosition(breath);
  StepFor(0.3);
  EXPECT_TRUE(attacked.empty());
  EXPECT_TRUE(dragon->fireEffect->IsPlaying());

  dragon->ShowFire(true, true);
  // The man already stands in the breath when the attack is switched on, then leaves and returns.
  // One of these moments has to set him on fire, and no later one may do so again.
  for (int pass = 0; pass < 2; ++pass) {  // in, out, and in again
    man->transform().SetPosition(breath);
    StepFor(0.3);
    man->transform().SetPosition({breath.x + 5, breath.y, 0});
    StepFor(0.3);
  }
  EXPECT_EQ(attacked, std::vector<std::string>{"Man"});
  // The dragon remembers its victims by instance ID, and this record is what the return into the
  // breath is held against.
  EXPECT_EQ(dragon->listIdAttacked, std::vector<int>{man->GetInstanceID()});
  int fires = 0;
  // Null entries in the list are skipped, so the sum counts fires that really exist.
  for (FireEffect* f : FireEffectManager::Instance()->GetFiresEffectActive()) fires += f ? 1 : 0;
  EXPECT_EQ(fires, 1);

  // Hiding the fire ends the attack as well, even though the second argument still asks for one.
  dragon->ShowFire(false, true);
  EXPECT_FALSE(dragon->isAttack);
  EXPECT_FALSE(dragon->fireEffect->IsPlaying());
}
