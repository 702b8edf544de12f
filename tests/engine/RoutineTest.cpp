// Step routines: synchronous start, each kind of wait, time scale 0, ownership and stopping.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"

using namespace engine;

namespace {

// Runs coroutines on an otherwise empty component and checks when they resume. The tests start a
// routine on the host, step the world by hand and compare a frame count, a trace or a counter with
// the expected value. The routine bodies are lambdas kept in named locals, because a coroutine
// reads its captures through the lambda object, which must still exist when the body resumes.
class Host : public Component {};

// Members are initialised in declaration order, so world must stay first: obj is made from it and
// host from obj. gtest builds a new fixture for each test.
struct RoutineTest : ::testing::Test {
  World world;
  Object* obj = world.CreateObject("host");
  Host* host = obj->AddComponent<Host>();
  std::vector<std::string> trace;

  long long frame() const { return world.time().frameCount; }
  void Frames(int n, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < n; ++i) world.Step(dt);
  }
};

}  // namespace

TEST_F(RoutineTest, StartRunsAtOnceUpToTheFirstWait) {
  auto r = [&]() -> Routine {
    trace.push_back("a");
    co_await NextFrame();
    trace.push_back("b@" + std::to_string(frame()));
  };
  RoutineHandle h = host->StartRoutine(r());
  EXPECT_EQ(trace, (std::vector<std::string>{"a"}));
  EXPECT_TRUE(h.IsRunning());
  Frames(1);
  // The frame count already reads 1 when the first Step resumes the body, so it advances before
  // routines go on.
  EXPECT_EQ(trace.back(), "b@1");
  EXPECT_FALSE(h.IsRunning());
}

TEST_F(RoutineTest, EachWaitResumesOnTheExpectedFrame) {
  struct Case {
    const char* name;
    float timeScale;
    // A factory rather than a stored awaiter, so the wait is made inside the running body, after
    // the time scale is set.
    std::function<detail::WaitAwaiter()> wait;
    long long expectedFrame;  // -1: never within the frames run
  };
  bool flag = false;
  std::vector<Case> cases = {
      {"next frame", 1, [] { return NextFrame(); }, 1},
      {"game seconds", 1, [] { return WaitForSeconds(0.5); }, 30},
      {"game seconds at double speed", 2, [] { return WaitForSeconds(0.5); }, 15},
      {"game seconds at time scale 0", 0, [] { return WaitForSeconds(0.5); }, -1},
      {"unscaled seconds at time scale 0", 0, [] { return WaitForSecondsRealtime(0.5); }, 30},
      {"predicate at time scale 0", 0, [&] { return WaitUntil([&] { return flag; }); }, 10},
      {"zero seconds waits a frame", 1, [] { return WaitForSeconds(0); }, 1},
  };
  for (auto& c : cases) {
    World w;
    Host* h = w.CreateObject("h")->AddComponent<Host>();
    w.time().SetTimeScale(c.timeScale);
    flag = false;
    long long resumed = -1;
    auto body = [&]() -> Routine {
      co_await c.wait();
      resumed = w.time().frameCount;
    };
    h->StartRoutine(body());
    // Half a second at 1/60 s per frame is 30 frames, or 15 at double scale. Running up to 60
    // leaves resumed at -1 for a wait that does not end.
    for (int i = 1; i <= 60 && resumed < 0; ++i) {
      if (i == 10) flag = true;  // set before frame 10 runs
      w.Step(1.0f / 60.0f);
    }
    EXPECT_EQ(resumed, c.expectedFrame) << c.name;
  }
}

TEST_F(RoutineTest, DeactivationEndsARoutineForGood) {
  int ticks = 0;
  auto loop = [&]() -> Routine {
    for (;;) {
      ++ticks;
      co_await NextFrame();
    }
  };
  RoutineHandle h = host->StartRoutine(loop());
  Frames(3);
  // One tick comes from the synchronous start and three from the frames.
  EXPECT_EQ(ticks, 4);
  obj->SetActive(false);
  obj->SetActive(true);  // off and on within one frame still ends it
  Frames(3);
  EXPECT_EQ(ticks, 4);
  EXPECT_FALSE(h.IsRunning());
  EXPECT_TRUE(host->StartRoutine(loop()).IsRunning()) << "a new routine may start after reactivation";
}

TEST_F(RoutineTest, DestroyAndStopFromInsideTheRoutine) {
  RoutineHandle self;
  int after = 0;
  auto stopper = [&]() -> Routine {
    co_await NextFrame();
    host->StopRoutine(self);  // stops itself: the body runs on to its next suspension point only
    ++after;
    co_await NextFrame();
    ++after;
  };
  // The body reads self only after its first wait, by which time this assignment is done.
  self = host->StartRoutine(stopper());
  RoutineHandle keep = self;
  Frames(3);
  EXPECT_EQ(after, 1);
  EXPECT_FALSE(keep.IsRunning());

  auto destroyer = [&]() -> Routine {
    co_await NextFrame();
    world.Destroy(obj);
    ++after;
    co_await NextFrame();
    ++after;
  };
  host->StartRoutine(destroyer());
  Frames(3);
  // The count goes from 1 to 2 in the frame that destroys the object; the second increment sits
  // behind a wait that must not resume.
  EXPECT_EQ(after, 2);
}

TEST_F(RoutineTest, ARoutineCanStartAnotherAndACopyOfItself) {
  int generations = 0;
  // Declared with its full type first, because the lambda assigned to it calls it by name.
  std::function<Routine()> again;
  again = [&]() -> Routine {
    ++generations;
    co_await WaitForSeconds(0.1);
    if (generations < 3) host->StartRoutine(again());
  };
  host->StartRoutine(again());
  auto child = [&]() -> Routine { co_await WaitForSeconds(0.2); };
  auto parent = [&]() -> Routine {
    RoutineHandle c = host->StartRoutine(child());
    co_await WaitRoutine(c);
    trace.push_back("child done at " + std::to_string(frame()));
  };
  host->StartRoutine(parent());
  // Three generations of 0.1 s need about 18 frames and the child 12, so 40 covers both.
  Frames(40);
  EXPECT_EQ(generations, 3);
  ASSERT_EQ(trace.size(), 1u);
  EXPECT_EQ(trace[0], "child done at 12") << "the child ends on frame 12, the parent goes on in that frame";
}
