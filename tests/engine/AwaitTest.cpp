// What a routine can wait for besides time: tweens and sequences (and how they ended), sub-routines
// and other routines (resumed in the frame they end), and the handle rules of deactivated owners.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/tween/Tweens.h"

using namespace engine;

namespace {

// Starts coroutines on a component, steps a World by hand and checks in which frame a co_await
// lets go and with what result. Usually a routine writes lines stamped with the frame number into
// the fixture's trace, so the comparison covers order and timing together. A routine runs inside
// StartRoutine up to its first real wait, hence the entries at frame 0; after that, steps carry it
// on. Within a step, routines tick before tweens update, so a tween that ends inside a step
// reaches its waiter one frame later.
class Host : public Component {};

// Built anew for each test, so frames count from 0 and trace starts empty. Members are initialised
// in the order written: obj needs world, and host needs obj.
struct AwaitTest : ::testing::Test {
  World world;
  Object* obj = world.CreateObject("host");
  Host* host = obj->AddComponent<Host>();
  std::vector<std::string> trace;

  long long frame() const { return world.time().frameCount; }
  // A quarter second is exact in binary, so 0.5 s falls on the second step with no rounding to
  // shift a wait by a frame.
  void Frames(int n, float dt = 0.25f) {
    for (int i = 0; i < n; ++i) world.Step(dt);
  }
  float x() const { return obj->transform().position().x; }
  void Note(const std::string& what) { trace.push_back(what + "@" + std::to_string(frame())); }
};

const char* Name(TweenEnd e) { return e == TweenEnd::Completed ? "completed" : "killed"; }

}  // namespace

TEST_F(AwaitTest, ATweenOrSequenceIsAwaitedUntilItCompletesOrIsKilledAndSaysWhich) {
  struct Case {
    const char* name;
    std::function<Tween(World&, Object& target)> build;  // a 1 s tween or sequence
    std::function<void(World&, Object& target, Tween&)> meddle;  // at 0.5 s
    std::string expected;
  };
  const auto noMeddling = [](World&, Object&, Tween&) {};
  const std::vector<Case> cases = {
      // It ends in the tween update of frame 4, after that frame's routine tick.
      {"a tween that runs out", [](World&, Object& t) { return Tweens::MoveX(&t, 1, 1); }, noMeddling,
       "completed@5"},
      {"a sequence that runs out",
       [](World& w, Object& t) {
         return Tween(Tweens::Sequence(w).Append(Tweens::MoveX(&t, 1, 0.5f)).AppendInterval(0.5f));
       },
       noMeddling, "completed@5"},
      {"killed by handle", [](World&, Object& t) { return Tweens::MoveX(&t, 1, 1); },
       [](World&, Object&, Tween& tw) { tw.Kill(); }, "killed@3"},
      {"killed by id", [](World&, Object& t) { return Tweens::MoveX(&t, 1, 1).SetId("walk"); },
       [](World&, Object&, Tween&) { Tweens::Kill("walk"); }, "killed@3"},
      {"killed with completion", [](World&, Object& t) { return Tweens::MoveX(&t, 1, 1); },
       [](World&, Object&, Tween& tw) { tw.Kill(true); }, "completed@3"},
      // The tween notices its target gone at its next update, after the routine tick.
      {"its target destroyed", [](World&, Object& t) { return Tweens::MoveX(&t, 1, 1); },
       [](World& w, Object& t, Tween&) { w.Destroy(&t); }, "killed@4"},
      {"its host destroyed", [](World&, Object& t) { return Tween(Tweens::Sequence(t).AppendInterval(1)); },
       [](World& w, Object& t, Tween&) { w.Destroy(&t); }, "killed@3"},
  };
  // Two steps lead to 0.5 s, and the meddling falls between frames 2 and 3. A kill made there is
  // seen by the routine tick of frame 3; a destroyed target is found by the tween update of frame
  // 3, so its waiter hears of it in frame 4.
  for (const Case& c : cases) {
    World w;
    Host* h = w.CreateObject("h")->AddComponent<Host>();
    Object* target = w.CreateObject("target");
    Tween tween = c.build(w, *target);
    std::string result;
    // The closure is a named local because the coroutine reaches its captures through it after a
    // suspension; a temporary would be gone by then.
    auto step = [&]() -> Routine {
      const TweenEnd end = co_await tween;
      result = std::string(Name(end)) + "@" + std::to_string(w.time().frameCount);
    };
    h->StartRoutine(step());
    w.Step(0.25f);
    w.Step(0.25f);  // 0.5 s
    c.meddle(w, *target, tween);
    // The limit makes a routine that is never resumed fail the comparison with an empty result
    // instead of looping for ever.
    for (int i = 0; i < 6 && result.empty(); ++i) w.Step(0.25f);
    EXPECT_EQ(result, c.expected) << c.name;
  }
}

TEST_F(AwaitTest, AnEmptyOrFinishedTweenGoesOnAtOnce) {
  Tween done = Tweens::MoveX(obj, 1, 0.25f);
  Frames(1);
  auto step = [&]() -> Routine {
    Note(Name(co_await Tween()));
    Note(Name(co_await done));
    // Started in frame 1, it ends in the tween update of frame 2 and is noticed by the routine
    // tick of frame 3.
    Note(Name(co_await Tweens::MoveX(obj, 2, 0.25f)));  // a temporary handle
  };
  host->StartRoutine(step());
  EXPECT_EQ(trace, (std::vector<std::string>{"killed@1", "completed@1"}));
  Frames(2);
  EXPECT_EQ(trace.back(), "completed@3");
}

TEST_F(AwaitTest, ATweenInsideASequenceThatKilledItselfReadsKilledOnceTheSequenceIsGone) {
  Tween walk = Tweens::MoveX(obj, 1, 1);
  Sequence story = Tweens::Sequence(world).Append(walk);
  // Runs at 0.5 s, in the tween update of frame 2, from inside the sequence it kills. The waiter
  // on walk ticks next in frame 3 and must still read killed.
  story.InsertCallback(0.5f, [story]() mutable { story.Kill(); });  // dropped in that same update
  auto step = [&]() -> Routine { Note(Name(co_await walk)); };
  host->StartRoutine(step());
  Frames(4);
  EXPECT_EQ(trace, (std::vector<std::string>{"killed@3"}));
  EXPECT_LT(x(), 1.0f);
}

TEST_F(AwaitTest, ASubRoutineResumesItsCallerInTheFrameItEnds) {
  // A std::function lets the lambda call itself: nest(3) goes down to nest(0), four routines
  // waiting inside one another.
  std::function<Routine(int)> nest = [&](int depth) -> Routine {
    if (depth == 0) {
      co_await WaitForSeconds(0.5);
      Note("innermost ends");
      co_return;
    }
    co_await nest(depth - 1);
    Note("level " + std::to_string(depth) + " goes on");
  };
  auto instant = [&]() -> Routine {
    Note("instant");
    co_return;
  };
  auto outer = [&]() -> Routine {
    co_await instant();
    Note("after instant");
    co_await nest(3);
    Note("outer goes on");
  };
  RoutineHandle h = host->StartRoutine(outer());
  EXPECT_EQ(trace, (std::vector<std::string>{"instant@0", "after instant@0"}))
      << "a sub-routine that never waits goes on at once";
  EXPECT_TRUE(h.IsRunning());
  Frames(3);
  EXPECT_EQ(trace, (std::vector<std::string>{"instant@0", "after instant@0", "innermost ends@2", "level 1 goes on@2",
                                             "level 2 goes on@2", "level 3 goes on@2", "outer goes on@2"}));
  EXPECT_FALSE(h.IsRunning());
}

TEST_F(AwaitTest, StoppingACallerStopsItsSubRoutineAndDeactivationEndsBoth) {
  auto inner = [&]() -> Routine {
    co_await WaitForSeconds(0.5);
    Note("inner");
  };
  auto outer = [&]() -> Routine {
    co_await inner();
    Note("outer");
  };
  RoutineHandle h = host->StartRoutine(outer());
  // outer is suspended inside inner here, so the stop must take the inner wait with it; otherwise
  // inner would be noted in frame 2.
  host->StopRoutine(h);
  Frames(4);
  EXPECT_TRUE(trace.empty());
  EXPECT_EQ(world.routines().count(), 0u);

  h = host->StartRoutine(outer());
  obj->SetActive(false);
  EXPECT_FALSE(h.IsRunning());
  obj->SetActive(true);
  Frames(4);
  EXPECT_TRUE(trace.empty());
}

TEST_F(AwaitTest, WaitRoutineGoesOnInTheFrameTheOtherEndsForWhateverReason) {
  Host* other = world.CreateObject("other")->AddComponent<Host>();
  // Ten seconds lie far beyond the three frames stepped here, so only StopRoutine can end this
  // one.
  auto slow = [&]() -> Routine { co_await WaitForSeconds(10); };
  auto quick = [&]() -> Routine { co_await WaitForSeconds(0.5); };
  RoutineHandle stopped = other->StartRoutine(slow());
  RoutineHandle ends = other->StartRoutine(quick());
  auto waitStopped = [&]() -> Routine {
    co_await WaitRoutine(stopped);
    Note("stopped one over");
  };
  auto waitEnds = [&]() -> Routine {
    co_await WaitRoutine(ends);
    Note("quick one over");
    co_await WaitRoutine(ends);  // already over: at once
    Note("again");
  };
  host->StartRoutine(waitStopped());
  host->StartRoutine(waitEnds());
  Frames(1);
  other->StopRoutine(stopped);
  Frames(2);
  // The order is exact too: the waiter on the quick routine was started second but goes on first.
  EXPECT_EQ(trace, (std::vector<std::string>{"quick one over@2", "again@2", "stopped one over@2"}));
}

TEST_F(AwaitTest, AHandleReadsNotRunningFromTheMomentItsOwnerIsSwitchedOff) {
  // A pooled member that restarts its routine on activation "unless it is running".
  class Member : public Component {
   public:
    int starts = 0;
    RoutineHandle handle;
    Routine Loop() {
      ++starts;
      for (;;) co_await NextFrame();
    }
    void OnEnable() override {
      if (!handle.IsRunning()) handle = StartRoutine(Loop());
    }
  };
  Object* pooled = world.CreateObject("pooled");
  auto* m = pooled->AddComponent<Member>();
  EXPECT_EQ(m->starts, 1);
  Frames(1);
  pooled->SetActive(false);
  EXPECT_FALSE(m->handle.IsRunning());
  // If the handle still read running here, OnEnable would skip the restart and starts would stay
  // 1, leaving the member without a loop.
  pooled->SetActive(true);  // in the same frame
  EXPECT_EQ(m->starts, 2);
  Frames(2);
  EXPECT_TRUE(m->handle.IsRunning()) << "the restarted routine runs on";
}
