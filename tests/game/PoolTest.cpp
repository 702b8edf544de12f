// Object pools: lending order, cloning member 0, delayed returns in unscaled time.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "game/core/GenericObjectPool.h"
#include "game/core/ObjectPool.h"

namespace {

// Counts OnDisable calls, so a test can tell that a member really went inactive and was not just
// marked as free.
class PoolProbe : public engine::Component {
 public:
  int disables = 0;
  void OnDisable() override { ++disables; }
};
// Gives the template instance a plain class name, which the registration below can take.
class ProbePool : public GenericObjectPool<PoolProbe> {};

}  // namespace

STORYBET_REGISTER_COMPONENT(PoolProbe, "PoolProbe")
STORYBET_REGISTER_COMPONENT(ProbePool, "ProbePool")

class PoolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    poolObject = world.CreateObject("pool");
    // The batch holds back the creation hooks until EndBatch. Without it the pool's hook could run
    // while pooling is still empty, and the members added later would not start free.
    world.BeginBatch();
    pool = poolObject->AddComponent<ProbePool>();
    for (int i = 0; i < 3; ++i) {
      engine::Object* m = world.CreateObject("member" + std::to_string(i), poolObject);
      m->transform().SetLocalPosition({float(i), 0, 0});
      pool->pooling.emplace_back(m->AddComponent<PoolProbe>());
    }
    world.EndBatch();  // the pool's creation hook frees every placed member
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(1.0f / 60.0f);
  }
  // The world owns the objects; the two pointers below are plain views into it and must not be
  // used once a test destroys the pool object.
  engine::World world;
  engine::Object* poolObject = nullptr;
  ProbePool* pool = nullptr;
};

TEST_F(PoolTest, LendsFreeMembersFirstThenClonesMemberZero) {
  for (auto& m : pool->pooling) EXPECT_FALSE(m->object()->activeSelf()) << "placed members start free";
  // A pool scale other than 1 gives the scale check below something to catch: member 0 leaves the
  // scaled parent, the clone is put under it, and both must still have the same world scale.
  poolObject->transform().SetLocalScale({2, 2, 1});
  PoolProbe* a = pool->GetObjectInPooling();
  PoolProbe* b = pool->GetObjectInPooling();
  PoolProbe* c = pool->GetObjectInPooling();
  EXPECT_EQ(a, pool->pooling[0].get());
  EXPECT_EQ(c, pool->pooling[2].get());
  a->object()->SetParent(nullptr, true);  // a user takes it out into the scene
  // All three members are lent by now, so this call has to grow the list from 3 to 4.
  PoolProbe* d = pool->GetObjectInPooling();
  ASSERT_EQ(pool->pooling.size(), 4u);
  EXPECT_EQ(d, pool->pooling[3].get());
  EXPECT_TRUE(d->object()->activeSelf());
  EXPECT_EQ(d->object()->parent(), poolObject);
  EXPECT_EQ(d->object()->transform().position(), a->object()->transform().position());
  EXPECT_NEAR(d->object()->transform().lossyScale().x, a->object()->transform().lossyScale().x, 1e-5);

  pool->ReturnObjectToPooling(b);
  EXPECT_EQ(b->object()->parent(), poolObject);
  EXPECT_EQ(pool->GetObjectInPooling(), b) << "a returned member is lent again before any new clone";
  EXPECT_EQ(pool->pooling.size(), 4u);
}

TEST_F(PoolTest, DelayedReturnRunsWhilePausedAndDiesWithThePool) {
  PoolProbe* a = pool->GetObjectInPooling();
  world.time().SetTimeScale(0);
  // At 60 steps a second the 3 s delay is 180 frames: after 170 (about 2.83 s) the member is still
  // out, after 185 (about 3.08 s) it is back.
  pool->ReturnObjectToPooling(a, 3.0f);
  Frames(170);
  EXPECT_TRUE(a->object()->activeSelf());
  Frames(15);
  EXPECT_FALSE(a->object()->activeSelf()) << "back after 3 s of unscaled time";

  PoolProbe* b = pool->GetObjectInPooling();
  engine::Ref<PoolProbe> rb(b);
  pool->ReturnObjectToPooling(b, 1.0f);
  b->object()->SetParent(nullptr, true);  // lives outside the pool when the pool goes
  world.Destroy(poolObject);
  // 120 frames are 2 s, well past the 1 s delay, so a return that was still pending would have
  // switched the member off by now.
  Frames(120);
  ASSERT_TRUE(rb);
  EXPECT_TRUE(b->object()->activeSelf()) << "the pending return was cancelled";
}

TEST_F(PoolTest, EmptyPoolLendsNothing) {
  engine::Object* o = world.CreateObject("empty");
  // With no members there is no member 0 to clone, so the result is null and no object is made.
  auto* empty = o->AddComponent<ObjectPool>();
  EXPECT_EQ(empty->GetObjectInPooling(), nullptr);
}

TEST_F(PoolTest, ReturnAllFreesLentMembers) {
  PoolProbe* a = pool->GetObjectInPooling();
  // Compared with the count at this point and not with zero, so disables from the setup do not
  // matter.
  int before = a->disables;
  pool->ReturnAllObjectToPooling();
  EXPECT_FALSE(a->object()->activeSelf());
  EXPECT_EQ(a->disables, before + 1) << "its user sees it disappear";
}
