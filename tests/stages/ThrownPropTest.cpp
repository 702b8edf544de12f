// The launch of a thrown prop and the hit report of what it is thrown at: the prop leaves the hand
// where it is, flies the way it was pushed on a continuously colliding body; a hit runs the
// handler the target had before, then the thrower's, and nothing of a thrower that is gone.
#include <gtest/gtest.h>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/actors/ObjectCollison.h"
#include "game/stages/life/ThrownProp.h"

using engine::Object;

namespace {
/// Stands in for a stage: the owner of a hit handler.
class Thrower : public engine::Component {};
}  // namespace

TEST(ThrownPropTest, LeavesTheHandWhereItIsAndFliesThePushedWay) {
  engine::World world;
  Object* stage = world.CreateObject("Stage");
  Object* hand = world.CreateObject("Hand");
  hand->transform().SetPosition({2, 1, 0});
  Object* prop = world.CreateObject("Prop", hand);
  prop->transform().SetLocalPosition({0.5f, 0, 0});
  world.Step(0.02f);

  engine::Rigidbody2D* body = ThrownProp::Launch(*prop, *stage, {-300, 50});
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(prop->transform().parent(), &stage->transform());
  EXPECT_NEAR(prop->transform().position().x, 2.5f, 1e-5f);
  EXPECT_NEAR(prop->transform().position().y, 1, 1e-5f);
  EXPECT_EQ(body->collisionDetectionMode(), engine::CollisionDetectionMode2D::Continuous);
  for (int i = 0; i < 5; ++i) world.Step(0.02f);
  EXPECT_LT(prop->transform().position().x, 2.5f);
  EXPECT_LT(body->velocity().x, 0);
}

TEST(ThrownPropTest, AHitRunsTheEarlierHandlerThenTheThrowersWhileTheThrowerLives) {
  engine::World world;
  Object* target = world.CreateObject("Target");
  auto* relay = target->AddComponent<ObjectCollison>();
  Object* stage = world.CreateObject("Stage");
  auto* thrower = stage->AddComponent<Thrower>();
  world.Step(0.02f);

  std::string order;
  relay->callCollion = [&order](Object*) { order += "before "; };
  ThrownProp::WhenHit(*relay, *thrower, [&order] { order += "thrower "; });
  relay->callCollion(nullptr);
  EXPECT_EQ(order, "before thrower ");

  world.Destroy(stage);
  world.Step(0.02f);
  order.clear();
  relay->callCollion(nullptr);
  EXPECT_EQ(order, "before ") << "a thrower that is gone hears nothing";
}
