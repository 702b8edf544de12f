// The tweening service: auto-start, sequence layout, exact timing, kills, value capture, clocks,
// the tween kinds and dead targets.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/io/Log.h"
#include "engine/tween/Tweens.h"

using namespace engine;

namespace {

// Gives the generic tweens a float and a colour to drive through getters and setters. Because it
// is a component, a test can destroy it as a tween's target while its object lives on.
class Holder : public Component {
 public:
  float value = 0;
  Color color{1, 0, 0, 1};
};

// GoogleTest builds a new fixture for each test, so frame counts start afresh and no tween carries
// over. `world` must stay declared before `obj`, whose initialiser creates the object in it.
struct TweenTest : ::testing::Test {
  World world;
  Object* obj = world.CreateObject("obj");
  // Holds the callbacks in the order they ran, mostly as "label@frame", so one comparison checks
  // order, timing and that nothing extra fired.
  std::vector<std::string> trace;

  long long frame() const { return world.time().frameCount; }
  // Most tests pass a delta of 0.25 or 0.5, which binary floats hold exactly, so that positions
  // and callback frames can be worked out by hand.
  void Frames(int n, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < n; ++i) world.Step(dt);
  }
  float x() const { return obj->transform().position().x; }
  // The frame number is read when the callback runs, not when it is built. The label is copied
  // into the closure, but the fixture is reached through `this` and must outlive the tween.
  std::function<void()> Mark(std::string label) {
    return [this, label] { trace.push_back(label + "@" + std::to_string(frame())); };
  }
};

}  // namespace

TEST_F(TweenTest, NothingRunsAtBuildTimeAndEverythingStartsAtTheNextUpdate) {
  auto s = Tweens::Sequence();
  s.AppendInterval(0).AppendCallback(Mark("seq")).OnStart(Mark("seqStart"));
  // From 0 to 6 in one second, so the single 0.25 s step below must leave x at 6 * 0.25 = 1.5. A
  // tween that spent its first update only on starting would still be at 0.
  Tweens::MoveX(obj, 6, 1.0f).OnStart(Mark("tweenStart"));
  Tweens::DelayedCall(0, Mark("delayed"));
  EXPECT_TRUE(trace.empty());
  EXPECT_EQ(x(), 0);
  EXPECT_TRUE(s.IsActive());
  EXPECT_TRUE(s.IsPlaying());

  Frames(1, 0.25f);
  // Entries follow creation order, and the sequence reports its own start before it runs its first
  // item. The zero-length interval and the zero delay cost no extra frame.
  EXPECT_EQ(trace, (std::vector<std::string>{"seqStart@1", "seq@1", "tweenStart@1", "delayed@1"}));
  EXPECT_FLOAT_EQ(x(), 1.5f) << "the first update already advances by its full delta";
  EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenTest, TweensBuiltDuringTheUpdateFirstAdvanceOnTheNextOne) {
  Object* other = world.CreateObject("other");
  Tween inner;
  auto s = Tweens::Sequence();
  // This callback runs inside the tween update, so whatever it builds is added while the service
  // is walking its tweens. Those additions have to wait for frame 2.
  s.AppendCallback([&] {
    trace.push_back("outer@" + std::to_string(frame()));
    Tweens::Sequence().AppendCallback(Mark("inner"));
    inner = Tweens::MoveX(other, 1, 1.0f);
  });
  Frames(1, 0.25f);
  EXPECT_EQ(trace, (std::vector<std::string>{"outer@1"}));
  EXPECT_EQ(other->transform().position().x, 0);
  Frames(1, 0.25f);
  EXPECT_EQ(trace.back(), "inner@2");
  EXPECT_FLOAT_EQ(other->transform().position().x, 0.25f) << "one frame of movement, not two";
}

TEST_F(TweenTest, ATweenInASequenceRunsOnlyThere) {
  Tween t = Tweens::MoveX(obj, 1, 0.5f);
  auto s = Tweens::Sequence();
  // The interval covers 0 to 0.5 s and the move 0.5 to 1 s. If the tween also ran by itself, x
  // would already be 0.5 after the first 0.25 s frame instead of 0.
  s.AppendInterval(0.5f).Append(t);
  Frames(1, 0.25f);
  EXPECT_EQ(x(), 0) << "it waits for the sequence to reach it";
  // Three frames make 0.75 s, which is 0.25 s into the half-second move, hence x = 0.5.
  Frames(2, 0.25f);
  EXPECT_FLOAT_EQ(x(), 0.5f);
  Frames(1, 0.25f);
  EXPECT_FLOAT_EQ(x(), 1);
}

// Join goes to the start time of the last item added, whatever its kind.
TEST_F(TweenTest, JoinStartsWithTheLastItemAdded) {
  // `build` lays out the sequence before the join, and `joinStart` is the time in seconds, from
  // the sequence's start, at which the joined tween has to begin.
  struct Case {
    const char* name;
    std::function<void(Sequence&, Object*)> build;
    float joinStart;
  };
  // Start and end of the last item differ in most cases, which tells the two apart. After two
  // tweens the second one fills 1.0 to 1.5 s, so the join belongs at 1.0; an insert at 0.375 s
  // counts although the interval before it runs to 1 s.
  const std::vector<Case> cases = {
      {"after a tween", [](Sequence& s, Object* o) { s.Append(Tweens::MoveY(o, 1, 1)); }, 0.0f},
      {"after two tweens",
       [](Sequence& s, Object* o) { s.Append(Tweens::MoveY(o, 1, 1)).Append(Tweens::MoveY(o, 2, 0.5f)); }, 1.0f},
      {"after an interval", [](Sequence& s, Object*) { s.AppendInterval(0.5f).AppendInterval(0.25f); }, 0.5f},
      {"after a tween and an interval",
       [](Sequence& s, Object* o) { s.Append(Tweens::MoveY(o, 1, 0.25f)).AppendInterval(0.5f); }, 0.25f},
      {"after a callback", [](Sequence& s, Object* o) { s.Append(Tweens::MoveY(o, 1, 1)).AppendCallback([] {}); },
       1.0f},
      {"after an insert", [](Sequence& s, Object* o) { s.AppendInterval(1).Insert(0.375f, Tweens::MoveY(o, 1, 1)); },
       0.375f},
      {"after an inserted callback", [](Sequence& s, Object*) { s.AppendInterval(1).InsertCallback(0.625f, [] {}); },
       0.625f},
  };
  constexpr float dt = 1.0f / 64;  // exact in binary, so the expected frame is exact too
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Object* o = world.CreateObject(c.name);
    // All cases share one world whose frame count keeps growing, so frames are counted from
    // `base`. The -1 stays in place if the joined tween never starts.
    long long startFrame = -1, base = frame();
    auto s = Tweens::Sequence();
    c.build(s, o);
    s.Join(Tweens::MoveX(o, 1, 0.125f).OnStart([&] { startFrame = frame() - base; }));
    // These frames cover 200 / 64 = 3.125 s, more than the longest case, so the joined move has
    // reached its end. A start at 0.375 s is expected on frame 0.375 * 64 = 24, while a start at 0
    // would give frame 0 and is raised to 1.
    Frames(200, dt);
    // The first update is frame 1; after that, the frame whose time reaches the start.
    EXPECT_EQ(startFrame, std::max(1L, std::lround(std::ceil(c.joinStart / dt))));
    EXPECT_FLOAT_EQ(o->transform().position().x, 1);
  }
}

// Each item hands on the time it did not use, so every callback lands on the frame its time says.
TEST_F(TweenTest, ChainsOfIntervalsEndOnTheFrameTheirDurationSays) {
  // At 37 frames per second the item ends fall between frames: 0.5 s is frame 18.5, so its
  // callback is due on 19, and 0.75 s is 27.75, due on 28. Time lost at each item boundary would
  // add up and push the later callbacks back.
  for (int fps : {60, 37, 30}) {
    SCOPED_TRACE(fps);
    Object* o = world.CreateObject("chain");
    std::vector<long long> fired;
    long long base = frame();
    auto at = [&] { fired.push_back(frame() - base); };
    auto s = Tweens::Sequence();
    s.AppendInterval(0.5f).AppendCallback(at);
    s.AppendInterval(0.25f).AppendCallback(at);
    // The tween's own completion callback is timed like a sequence callback here: 0.5 + 0.25 + 0.2
    // = 0.95 s.
    s.Append(Tweens::MoveX(o, 2, 0.2f).OnComplete(at));
    // The zero interval adds no time, so this callback and the sequence's completion both fall on
    // 1.0 s. That is why 1.0 appears twice in the expected times.
    s.AppendInterval(0.05f).AppendInterval(0).AppendCallback(at);
    s.OnComplete(at);
    Frames(2 * fps, 1.0f / static_cast<float>(fps));
    std::vector<long long> expected;
    // Taking 1e-9 off keeps a product that comes out a hair above a whole number, as 0.95 * 60
    // might, from being rounded up to the next frame.
    for (double t : {0.5, 0.75, 0.95, 1.0, 1.0}) expected.push_back(std::lround(std::ceil(t * fps - 1e-9)));
    EXPECT_EQ(fired, expected);
    EXPECT_FLOAT_EQ(o->transform().position().x, 2);
  }
}

TEST_F(TweenTest, KillStopsWhereItIsAndRunsNoCallbacks) {
  // The kill comes from between two frames, from the sequence's own running callback, or from
  // another sequence's callback during the same update.
  enum class How { ById, ByHandle, ByIdFromOwnCallback, ByHandleFromOwnCallback, ByIdFromAnotherSequence };
  for (How how : {How::ById, How::ByHandle, How::ByIdFromOwnCallback, How::ByHandleFromOwnCallback,
                  How::ByIdFromAnotherSequence}) {
    SCOPED_TRACE(static_cast<int>(how));
    Object* o = world.CreateObject("victim");
    trace.clear();
    auto s = Tweens::Sequence();
    // The instance id makes the string different in every round, so a kill by id reaches this
    // round's sequence and `Kill` can be expected to return exactly 1.
    const std::string id = std::to_string(o->GetInstanceID()) + "move";
    s.Append(Tweens::MoveX(o, 1, 0.5f).OnComplete(Mark("tweenDone")));
    // The callback takes its own copy of the handle `s`, and `mutable` makes that copy non-const
    // inside the body. `how` and `id` are captured by reference, which holds because the sequence
    // has ended before the round does.
    s.AppendCallback([&, s]() mutable {
      trace.push_back("middle");
      if (how == How::ByIdFromOwnCallback) Tweens::Kill(id);
      if (how == How::ByHandleFromOwnCallback) s.Kill();
      trace.push_back("middle finished");  // the running callback runs to its end
    });
    s.Append(Tweens::MoveX(o, 2, 0.5f).OnComplete(Mark("secondDone")));
    s.AppendCallback(Mark("last")).OnComplete(Mark("seqDone")).SetId(id);
    // Built after the victim, this sequence is updated after it. On frame 3 the victim therefore
    // moves to 1.5 before the kill arrives, the same place as for a kill from outside after that
    // frame.
    if (how == How::ByIdFromAnotherSequence)
      Tweens::Sequence().AppendInterval(0.75f).AppendCallback([&] { Tweens::Kill(id); });

    Frames(3, 0.25f);  // 0.75 s: half way through the second move
    if (how == How::ById) {
      EXPECT_EQ(Tweens::Kill(id), 1);
    }
    if (how == How::ByHandle) s.Kill();
    const float stopped = o->transform().position().x;
    // Another two seconds, long enough for the whole sequence to have finished had it survived. A
    // callback that still ran would show up in the trace.
    Frames(8, 0.25f);
    EXPECT_FALSE(s.IsActive());
    EXPECT_EQ(o->transform().position().x, stopped) << "it stays where the kill found it";
    const bool selfKill = how == How::ByIdFromOwnCallback || how == How::ByHandleFromOwnCallback;
    // The first move ends at 0.5 s with x = 1, and a self-kill happens right there, before the
    // second move starts. The other kills come at 0.75 s, half way from 1 to 2.
    EXPECT_FLOAT_EQ(stopped, selfKill ? 1.0f : 1.5f);
    // The round has run 3 + 8 = 11 frames and the first move ended on its second, which is
    // `frame() - 9`.
    EXPECT_EQ(trace, (std::vector<std::string>{"tweenDone@" + std::to_string(frame() - 9), "middle",
                                               "middle finished"}));
  }
}

TEST_F(TweenTest, ASequenceMayKillItsIdAndRebuildItFromItsOwnCallback) {
  // The timed-show pattern: kill whatever runs under the id, then start afresh under the same id.
  const std::string id = "42emoji";
  // The lambda refers to `show` itself by reference in order to reschedule it, so the variable has
  // to outlive the sequences that hold copies of the function.
  std::function<void()> show = [&] {
    Tweens::Kill(id);
    trace.push_back("show@" + std::to_string(frame()));
    // The size check ends the chain at the third show. A rebuild made on frame 1 first advances on
    // frame 2 and reaches its 0.5 s on frame 3, which gives shows on frames 1, 3 and 5.
    if (trace.size() < 3) Tweens::Sequence().AppendInterval(0.5f).AppendCallback(show).SetId(id);
  };
  Tweens::Sequence().AppendCallback(show).SetId(id);
  Frames(6, 0.25f);
  EXPECT_EQ(trace, (std::vector<std::string>{"show@1", "show@3", "show@5"}));
  EXPECT_EQ(world.System<TweenSystem>().CountWithId(id), 0);
}

TEST_F(TweenTest, KillWithCompleteJumpsToTheEndRunningTheCallbacks) {
  auto s = Tweens::Sequence();
  s.Append(Tweens::MoveX(obj, 3, 1)).AppendCallback(Mark("cb")).OnComplete(Mark("done")).SetId("c");
  Frames(1, 0.25f);
  // Called between frames with x at 0.75, the completing kill runs the rest of the sequence on the
  // spot. The callbacks are therefore stamped with frame 1, and the move lands on 3.
  EXPECT_EQ(Tweens::Kill("c", true), 1);
  EXPECT_FLOAT_EQ(x(), 3);
  EXPECT_EQ(trace, (std::vector<std::string>{"cb@1", "done@1"}));
  EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenTest, StartValuesAreReadAtStartEndValuesAtBuild) {
  Object* target = world.CreateObject("target");
  target->transform().SetPosition({4, 2, 0});
  Tweens::Move(obj, target->transform().position(), 1.0f);  // end fixed now
  obj->transform().SetPosition({2, 0, 0});                    // moved before the tween starts
  target->transform().SetPosition({100, 100, 0});             // moving the way-point changes nothing
  // Half way from the start read now, (2, 0), to the end stored at build, (4, 2), is (3, 1). A
  // start taken at build would have given x = 2.
  Frames(1, 0.5f);
  EXPECT_FLOAT_EQ(x(), 3);
  EXPECT_FLOAT_EQ(obj->transform().position().y, 1);
  Frames(1, 0.5f);
  EXPECT_EQ(obj->transform().position(), (Vec3{4, 2, 0}));

  // In a sequence, a later tween starts from wherever the earlier one left the object.
  Object* o = world.CreateObject("o");
  auto s = Tweens::Sequence();
  // The first move ends at 0.5 s, the interval lasts until 1.0 s, and the last move fills 1.0 to
  // 1.5 s.
  s.Append(Tweens::LocalMoveX(o, 1, 0.5f)).AppendInterval(0.5f).Append(Tweens::LocalMoveX(o, 3, 0.5f));
  Frames(1, 0.5f);
  Frames(1, 0.25f);
  o->transform().SetLocalPosition({-1, 0, 0});  // moved during the interval
  // The clock goes from 0.75 to 1.25 s, half way through the last move: -1 + 4 * 0.5 = 1. Starting
  // from 1, where the first move left the object, would give 2.
  Frames(2, 0.25f);
  EXPECT_FLOAT_EQ(o->transform().localPosition().x, 1) << "half way from -1 to 3";
}

TEST_F(TweenTest, UnscaledTweensRunAtTimeScaleZeroScaledOnesWait) {
  Object* scaled = world.CreateObject("scaled");
  Object* unscaled = world.CreateObject("unscaled");
  Tweens::MoveX(scaled, 1, 0.5f);
  Tweens::MoveX(unscaled, 1, 0.5f).SetUpdate(true);
  auto s = Tweens::Sequence();
  // `SetUpdate(true)` on a sequence puts all its items, intervals included, on the unscaled clock.
  s.AppendInterval(0.5f).AppendCallback(Mark("unscaledSeq")).SetUpdate(true);
  Tweens::Sequence().AppendInterval(0.5f).AppendCallback(Mark("scaledSeq"));
  world.time().SetTimeScale(0);
  // One second passes in real time and none in scaled time. The unscaled half second is over on
  // frame 30, while the scaled tweens have not advanced at all.
  Frames(60);
  EXPECT_EQ(scaled->transform().position().x, 0);
  EXPECT_FLOAT_EQ(unscaled->transform().position().x, 1);
  EXPECT_EQ(trace, (std::vector<std::string>{"unscaledSeq@30"}));
  world.time().SetTimeScale(2);
  // At double speed 15 frames of 1/60 s make 0.5 s of scaled time, so the waiting sequence fires
  // on frame 60 + 15 = 75.
  Frames(15);
  EXPECT_FLOAT_EQ(scaled->transform().position().x, 1);
  EXPECT_EQ(trace.back(), "scaledSeq@75");
}

TEST_F(TweenTest, PauseHoldsAndPlayResumes) {
  Tween t = Tweens::MoveX(obj, 1, 1.0f);
  Frames(1, 0.25f);
  t.Pause();
  EXPECT_TRUE(t.IsActive());
  EXPECT_FALSE(t.IsPlaying());
  Frames(4, 0.25f);
  EXPECT_FLOAT_EQ(x(), 0.25f);
  t.Play();
  // The four paused frames do not count: 0.25 s before the pause and 0.75 s after it make up the
  // full second.
  Frames(3, 0.25f);
  EXPECT_FLOAT_EQ(x(), 1);
  EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, DeadHandlesAreHarmless) {
  Tween t;
  Sequence s;
  // Default-made handles refer to no tween. Every call still has to return a handle that can be
  // chained, and do nothing.
  t.SetId("x").SetEase(Ease::OutQuad).Kill();
  s.Append(t).AppendCallback([] {}).Kill(true);
  EXPECT_FALSE(t.IsActive());
  EXPECT_FALSE(s.IsPlaying());
  {
    // The inner world is destroyed at the end of this block while `t` and `s` still hold handles
    // to tweens in it. The calls after the block must notice that rather than reach into the dead
    // world.
    World other;
    Object* o = other.CreateObject("o");
    t = Tweens::MoveX(o, 1, 0.1f);
    s = Tweens::Sequence(other);
    EXPECT_TRUE(t.IsActive());
  }
  t.Kill();
  s.AppendInterval(1).Pause();
  EXPECT_FALSE(t.IsActive());
  EXPECT_EQ(s.id(), "");
}

TEST_F(TweenTest, BuildersHaveNoEffectOnceTheSequenceStarted) {
  std::vector<std::string> warnings;
  Log::SetSink([&](Log::Level level, const std::string& line) {
    if (level == Log::Level::Warning) warnings.push_back(line);
  });
  Log::SetQuiet(true);
  auto s = Tweens::Sequence();
  s.AppendInterval(0.5f).AppendCallback(Mark("a"));
  Frames(1, 0.25f);
  // Three builder calls on a sequence that has already advanced 0.25 s. Each is ignored, and in
  // debug builds each logs one warning, hence the count of 3 below.
  s.AppendCallback(Mark("late")).Join(Tweens::MoveX(obj, 5, 0.1f)).AppendInterval(2);
  Frames(4, 0.25f);
  // The sink writes to the local `warnings`, so it has to be taken out before this test returns.
  Log::SetSink(nullptr);
  Log::SetQuiet(false);
  EXPECT_EQ(trace, (std::vector<std::string>{"a@2"}));
  EXPECT_FALSE(s.IsActive()) << "the interval added late did not lengthen it";
#ifndef NDEBUG
  EXPECT_EQ(warnings.size(), 3u);
#endif
}

TEST_F(TweenTest, DelayAndLoops) {
  struct Case {
    const char* name;
    int loops;
    LoopType type;
    float delay;
    std::vector<float> xs;  // x after each 0.25 s frame; each cycle is 0 to 1 in 0.5 s
  };
  // Where two restart cycles meet, x shows the start of the next cycle (0), not the end of the
  // last one (1). After the final cycle it stays at 1. Yoyo turns back at each end, so three
  // cycles go 0 to 1, 1 to 0 and 0 to 1.
  const std::vector<Case> cases = {
      {"delay", 1, LoopType::Restart, 0.5f, {0, 0, 0.5f, 1, 1}},
      {"restart", 2, LoopType::Restart, 0, {0.5f, 0, 0.5f, 1, 1}},
      {"yoyo", 3, LoopType::Yoyo, 0, {0.5f, 1, 0.5f, 0, 0.5f, 1, 1}},
      {"endless", -1, LoopType::Restart, 0, {0.5f, 0, 0.5f, 0, 0.5f, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Object* o = world.CreateObject(c.name);
    int completed = 0;
    Tween t = Tweens::LocalMoveX(o, 1, 0.5f).SetLoops(c.loops, c.type).SetDelay(c.delay).OnComplete([&] {
      ++completed;
    });
    std::vector<float> xs;
    for (size_t i = 0; i < c.xs.size(); ++i) {
      Frames(1, 0.25f);
      xs.push_back(o->transform().localPosition().x);
    }
    for (size_t i = 0; i < xs.size(); ++i) EXPECT_NEAR(xs[i], c.xs[i], 1e-5f) << "frame " << i + 1;
    // Completion is reported once, after the last cycle and not after each one; an endless tween
    // never reports it.
    EXPECT_EQ(completed, c.loops < 0 ? 0 : 1);
    EXPECT_EQ(t.IsActive(), c.loops < 0);
    // The endless case would otherwise keep running into the later cases, with a callback that
    // refers to this round's `completed`.
    t.Kill();
  }
}

TEST_F(TweenTest, LoopedSequenceReplaysItsCallbacks) {
  auto s = Tweens::Sequence();
  s.Append(Tweens::LocalMoveX(obj, 1, 0.5f)).AppendCallback(Mark("end")).SetLoops(2).OnComplete(Mark("done"));
  // 0.75 s is 0.25 s into the second half-second cycle. A second cycle that started from the end
  // value would leave x at 1 instead of 0.5.
  Frames(3, 0.25f);
  EXPECT_FLOAT_EQ(obj->transform().localPosition().x, 0.5f) << "the second cycle starts from the start value";
  Frames(2, 0.25f);
  EXPECT_EQ(trace, (std::vector<std::string>{"end@2", "end@4", "done@4"}));
}

TEST_F(TweenTest, JumpEndsOnItsPointAndPeaksPowerAboveTheLine) {
  struct Case {
    Vec3 to;
    float power;
    int jumps;
  };
  for (const Case& c : {Case{{4, 2, 1}, 1.5f, 1}, Case{{-3, 0, 0}, 4, 1}, Case{{6, -1, 0}, 1, 2}}) {
    SCOPED_TRACE(c.jumps * 100 + c.power);
    Object* o = world.CreateObject("jumper");
    o->transform().SetPosition({1, 1, 0});
    const Vec3 from = o->transform().position();
    Tweens::Jump(o, c.to, c.power, c.jumps, 1.0f);
    // The tops fall on sampled frames, frame 30 for one jump and frames 15 and 45 for two, so the
    // highest sample can be held to within 1% of `power`.
    float peak = 0;
    int peaks = 0;
    float prevRise = 0, prevSlope = 1;
    for (int i = 0; i < 60; ++i) {
      world.Step(1.0f / 60);
      const Vec3 p = o->transform().position();
      // Dividing by the x distance requires each case to end at an x other than the start's 1.
      const float t = (p.x - from.x) / (c.to.x - from.x);  // linear ease: x tracks progress
      // Height is taken above the straight line from start to end, since the points differ in y. A
      // jump from y = 1 to y = 2 has its line at 1.5 half way.
      const float rise = p.y - Lerp(from.y, c.to.y, t);
      peak = std::max(peak, rise);
      // A top is counted where the rise falls after having grown. Only the sign of `prevSlope`
      // matters, so the plain difference between frames is enough.
      if (prevSlope > 0 && rise < prevRise) ++peaks;
      prevSlope = rise - prevRise;
      prevRise = rise;
    }
    EXPECT_EQ(o->transform().position(), c.to);
    EXPECT_NEAR(peak, c.power, 0.01f * c.power);
    EXPECT_EQ(peaks, c.jumps);
  }
}

TEST_F(TweenTest, ShakeAndPunchReturnToTheStartValue) {
  struct Case {
    const char* name;
    std::function<Tween(Object*)> make;
    std::function<Vec3(const Transform&)> read;
    float expectedSwing;  // the largest distance from the start value seen on the way
  };
  auto scale = [](const Transform& t) { return t.localScale(); };
  auto rotation = [](const Transform& t) { return t.localEulerAngles(); };
  const std::vector<Case> cases = {
      {"shake scale", [](Object* o) { return Tweens::ShakeScale(o, 0.3f, 0.25f, 3, 90, true); }, scale, 0.25f},
      {"shake scale, no fade", [](Object* o) { return Tweens::ShakeScale(o, 1, 0.5f, 10, 30, false); }, scale, 0.5f},
      {"punch rotation", [](Object* o) { return Tweens::PunchRotation(o, 30, 0.5f, 10, 1); }, rotation, 30},
      {"punch rotation, no elasticity", [](Object* o) { return Tweens::PunchRotation(o, -20, 1, 5, 0); }, rotation,
       20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Object* o = world.CreateObject(c.name);
    // A mirrored scale and a 10 degree turn make the start values differ from 1 and 0, so a tween
    // that went back to the default value instead of the one it found would fail.
    o->transform().SetLocalScale({-1, 1, 1});  // facing left
    o->transform().SetLocalEulerAngles({0, 0, 10});
    const Vec3 start = c.read(o->transform());
    Tween t = c.make(o);
    float swing = 0;
    bool crossed = false;
    while (t.IsActive()) {
      world.Step(1.0f / 120);
      const Vec3 d = c.read(o->transform()) - start;
      swing = std::max(swing, d.Length());
      // This punch goes to -20 degrees, so a positive z offset means that it swung through the
      // start to the other side.
      if (std::string(c.name) == "punch rotation, no elasticity" && d.z > 1e-4f) crossed = true;
    }
    EXPECT_EQ(c.read(o->transform()), start);
    // The swing may differ by 15% because it is sampled on frames and a shake need not hit its
    // full strength. For the 30 degree punch that allows 25.5 to 34.5.
    EXPECT_NEAR(swing, c.expectedSwing, 0.15f * c.expectedSwing);
    EXPECT_FALSE(crossed) << "without elasticity a punch never swings past the start";
  }
}

TEST_F(TweenTest, RotateAndScaleReachTheirEndValues) {
  Object* parent = world.CreateObject("parent");
  parent->transform().SetLocalRotation(30);
  Object* child = world.CreateObject("child", parent);
  // `Rotate` works on the world angle. The child starts at the parent's 30 degrees, passes 60 half
  // way and ends at 90, which is a local angle of 60.
  Tweens::Rotate(child, 90, 0.5f);
  // OutBack overshoots on the way, yet the last frame has to give exactly 2. The local rotation
  // runs beside it on the same object without disturbing it.
  Tweens::Scale(obj, 2, 0.5f).SetEase(Ease::OutBack);
  Tweens::LocalRotate(obj, Vec3{0, 180, 45}, 0.5f);
  Frames(1, 0.25f);
  EXPECT_NEAR(child->transform().rotation(), 30 + (90 - 30) * 0.5f, 1e-4f);
  Frames(1, 0.25f);
  EXPECT_NEAR(child->transform().rotation(), 90, 1e-4f);
  EXPECT_NEAR(child->transform().localRotation(), 60, 1e-4f);
  EXPECT_EQ(obj->transform().localScale(), (Vec3{2, 2, 2}));
  EXPECT_EQ(obj->transform().localEulerAngles(), (Vec3{0, 180, 45}));
}

TEST_F(TweenTest, GenericTweensWriteThroughTheirSetters) {
  Holder* h = obj->AddComponent<Holder>();
  Ref<Holder> ref(h);
  Tweens::To(h, [ref] { return ref->value; }, [ref](float v) { ref->value = v; }, 1, 0.5f);
  Tweens::Fade(h, [ref] { return ref->color; }, [ref](Color c) { ref->color = c; }, 0, 0.5f);
  float free = 10;
  Tweens::To([&] { return free; }, [&](float v) { free = v; }, 20, 0.5f).SetEase(Ease::InQuad);
  Frames(1, 0.25f);
  // Set half way through the fade. The fade has to change the alpha of the current colour; writing
  // back the whole colour it read at the start would bring green back to 0.
  h->color.g = 1;  // a colour change meanwhile survives an alpha fade
  Frames(1, 0.25f);
  EXPECT_FLOAT_EQ(h->value, 1);
  EXPECT_EQ(h->color, (Color{1, 1, 0, 0}));
  EXPECT_FLOAT_EQ(free, 20);

  Color c = Color::Black();
  Tweens::ToColor(h, [&] { return c; }, [&](Color v) { c = v; }, Color{1, 0.5f, 0, 0}, 1);
  // Half way from opaque black to (1, 0.5, 0, 0), with alpha blended like the other channels from
  // 1 to 0.
  Frames(1, 0.5f);
  EXPECT_EQ(c, (Color{0.5f, 0.25f, 0, 0.5f}));
}

TEST_F(TweenTest, ADestroyedTargetStopsItsOwnTweenSilentlyAndTheSequenceGoesOn) {
  Object* doomed = world.CreateObject("doomed");
  Ref<Object> doomedRef(doomed);
  Holder* h = obj->AddComponent<Holder>();
  int writes = 0;
  auto s = Tweens::Sequence();
  s.Append(Tweens::MoveX(doomed, 5, 1).OnComplete(Mark("tweenDone"))).AppendCallback(Mark("after"));
  s.OnComplete(Mark("seqDone"));
  // The target is the component `h`, although `obj` owns it, and `writes` counts the calls of the
  // setter. Destroying `h` must stop this tween while `other`, on `obj` itself, runs on.
  Tween alone = Tweens::To(h, [] { return 0.0f; }, [&](float) { ++writes; }, 1, 1);
  Tween other = Tweens::MoveX(obj, 1, 1);
  Frames(2, 0.25f);
  // Both targets go at 0.5 s, half way through their tweens.
  world.Destroy(doomed);
  world.Destroy(h);
  const int writesBefore = writes;
  Frames(8, 0.25f);
  // The move's own completion is gone; the story callback after it still runs at its time.
  EXPECT_EQ(trace, (std::vector<std::string>{"after@4", "seqDone@4"}));
  EXPECT_FALSE(s.IsActive());
  EXPECT_FALSE(alone.IsActive());
  EXPECT_EQ(writes, writesBefore);
  EXPECT_FLOAT_EQ(x(), 1) << "tweens of live objects go on";
  EXPECT_FALSE(other.IsActive());

  // A target already gone when the tween is built: the same, from the first update.
  trace.clear();
  auto late = Tweens::Sequence();
  // The half second of the move counts here too: ten frames have passed, and two of 0.25 s later
  // the callback runs on frame 12.
  late.Append(Tweens::MoveX(doomedRef, 1, 0.5f).OnComplete(Mark("never"))).AppendCallback(Mark("still"));
  Frames(4, 0.25f);
  EXPECT_EQ(trace, (std::vector<std::string>{"still@12"}));
  EXPECT_EQ(world.System<TweenSystem>().activeCount(), 0u);
}

TEST_F(TweenTest, SettingsDefaultEaseAndSmoothedDelta) {
  // The settings are shared and outlive the fixture, so they are saved and put back to keep later
  // tests on their defaults.
  TweenSettings saved = Tweens::Settings();
  Tweens::Settings().defaultEase = Ease::InQuad;
  Tweens::LocalMoveX(obj, 1, 1);
  // Restored before the first update. The tween still has to use InQuad, because the ease is taken
  // when it is built: 0.5 squared is 0.25.
  Tweens::Settings() = saved;
  Frames(1, 0.5f);
  EXPECT_FLOAT_EQ(obj->transform().localPosition().x, 0.25f);

  Tweens::Settings().smoothDeltaTime = true;
  Object* o = world.CreateObject("smooth");
  Frames(3, 0.1f);
  Tweens::LocalMoveX(o, 10, 10);
  // At one unit per second the mean (0.1 * 3 + 0.5) / 4 = 0.2 s moves it by 0.2, where the raw
  // delta would give 0.5.
  world.Step(0.5f);  // a hitch: the mean of 0.1, 0.1, 0.1, 0.5 advances it instead
  Tweens::Settings() = saved;
  EXPECT_NEAR(o->transform().localPosition().x, 0.2f, 1e-5f);
}

TEST(EaseTest, CurvesKeepTheirEndsAndShapes) {
  // The loop goes by enumerator number, so InOutBounce has to stay the last ease for all of them
  // to be covered.
  for (int e = 0; e <= static_cast<int>(Ease::InOutBounce); ++e) {
    SCOPED_TRACE(e);
    EXPECT_NEAR(EaseValue(static_cast<Ease>(e), 0), 0, 1e-5f);
    EXPECT_NEAR(EaseValue(static_cast<Ease>(e), 1), 1, 1e-5f);
  }
  struct Case {
    Ease ease;
    float t, value;
  };
  // The values can be checked by hand: InOutCubic at 0.25 is 4 * 0.25^3 = 0.0625, OutSine at 1/3
  // is the sine of 30 degrees, and OutBounce first touches 1 at 1 / 2.75.
  for (Case c : {Case{Ease::Linear, 0.3f, 0.3f}, Case{Ease::InQuad, 0.5f, 0.25f}, Case{Ease::OutQuad, 0.5f, 0.75f},
                 Case{Ease::InOutCubic, 0.25f, 0.0625f}, Case{Ease::OutSine, 1.0f / 3, 0.5f},
                 Case{Ease::InOutSine, 0.5f, 0.5f}, Case{Ease::OutBounce, 1 / 2.75f, 1}}) {
    EXPECT_NEAR(EaseValue(c.ease, c.t), c.value, 1e-5f) << static_cast<int>(c.ease);
  }
  // OutBack has to pass above 1 and InElastic below 0. Clamping the results to 0..1 would break
  // both curves while the end values still passed.
  float maxBack = 0, minElastic = 1;
  for (float t = 0; t <= 1; t += 0.01f) {
    maxBack = std::max(maxBack, EaseValue(Ease::OutBack, t));
    minElastic = std::min(minElastic, EaseValue(Ease::InElastic, t));
  }
  EXPECT_GT(maxBack, 1.05f);
  EXPECT_LT(minElastic, -0.05f);
}
