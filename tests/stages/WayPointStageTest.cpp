// The chapter's way-point walker: one leg per point at a steady speed, the walker turned towards
// each point first, the callback told each point reached, and nothing left running once the
// stage is gone.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/core/World.h"
#include "game/stages/main/chap3/WayPointStage.h"
#include "tests/game/UiSceneFixture.h"

namespace {

// Sets up a stage that runs the walk and a separate walker object that is moved. Walk starts the
// routine on the stage, and reached collects the index of each point as the callback reports it.
class WayPointStageTest : public UiSceneFixture {
 protected:
  void SetUp() override {
    UiSceneFixture::SetUp();
    stage = world().CreateObject("Stage")->AddComponent<WayPointStage>();
    walker = world().CreateObject("Walker");
    Frames(1);
  }
  engine::Ref<engine::Object> Point(float x, float y) {
    engine::Object* p = world().CreateObject("Point");
    p->transform().SetPosition({x, y, 0});
    return engine::Ref<engine::Object>(p);
  }
  void Walk(std::vector<engine::Ref<engine::Object>> points, float speed) {
    std::function<void(int)> onPoint = [this](int i) { reached.push_back(i); };
    stage->StartRoutine(stage->MoveCorotine(engine::Ref<engine::Object>(walker), std::move(points), speed, onPoint));
  }
  float X() const { return walker->transform().position().x; }
  // The sign of the x scale is the facing: 1 is right, -1 is left.
  float Facing() const { return walker->transform().localScale().x; }

  WayPointStage* stage = nullptr;
  engine::Object* walker = nullptr;
  std::vector<int> reached;
};

}  // namespace

// At speed 2 the legs of 5, 2 and 2 units take 2.5, 1 and 1 s, so the points are reached at about
// 2.5, 3.5 and 4.5 s. The checks fall at about 2.4, 2.6, 2.8, 3.8 and 5.0 s, on either side of
// those moments.
TEST_F(WayPointStageTest, EachLegTakesItsDistanceOverTheSpeedFacingItsPoint) {
  walker->transform().SetPosition({0, 0, 0});
  // 3-4-5 up and to the right, then 2 back to the left, then straight up.
  Walk({Point(3, 4), Point(1, 4), Point(1, 6)}, 2);
  Frames(2);
  EXPECT_EQ(Facing(), 1) << "the first point lies to the right";
  StepFor(2.4);
  EXPECT_TRUE(reached.empty()) << "5 units at 2 per second take 2.5 s";
  StepFor(0.2);
  EXPECT_EQ(reached, std::vector<int>{0});
  StepFor(0.2);
  EXPECT_EQ(Facing(), -1) << "the second point lies to the left";
  StepFor(1.0);
  EXPECT_EQ(reached, (std::vector<int>{0, 1}));
  StepFor(1.2);
  EXPECT_EQ(reached, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(Facing(), -1) << "a point straight above turns the walker left";
  EXPECT_NEAR(X(), 1, 1e-4);
  EXPECT_NEAR(walker->transform().position().y, 6, 1e-4);
}

// With no points there is no leg: no callback, no move and no turn, so the scale set here must
// still be 1 afterwards.
TEST_F(WayPointStageTest, AnEmptyPathLeavesTheWalkerWhereItIs) {
  walker->transform().SetPosition({2, -1, 0});
  walker->transform().SetLocalScale({1, 1, 1});
  Walk({}, 1);
  StepFor(1);
  EXPECT_TRUE(reached.empty());
  EXPECT_EQ(X(), 2);
  EXPECT_EQ(Facing(), 1);
}

// The first point is 4 s away and the stage goes after 1 s, so the walker should stay near x = 1.
// It is an object of its own, which is why its position can still be read.
TEST_F(WayPointStageTest, DestroyingTheStageStopsTheWalk) {
  walker->transform().SetPosition({0, 0, 0});
  Walk({Point(4, 0), Point(8, 0)}, 1);
  StepFor(1);
  world().Destroy(stage->object());
  StepFor(10);
  EXPECT_TRUE(reached.empty());
  EXPECT_LT(X(), 1.5f) << "the leg's sequence went with its stage";
}
