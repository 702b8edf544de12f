// Skeleton animation runtime: queue rules, callbacks, mixing, time scales, weak entries, and the
// component in a world (game time, bone followers, destruction from callbacks).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/AnimationState.h"
#include "engine/anim/BoneFollower.h"
#include "engine/anim/Skeleton.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/anim/SkeletonDrawing.h"
#include "engine/anim/SkeletonGhost.h"
#include "engine/anim/SkeletonLayer.h"
#include "engine/core/World.h"
#include "engine/io/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/FrameSinks.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/tween/Tweens.h"

using namespace engine;

namespace {

// A two-bone arm with the animations the tests need; durations chosen so cycle ends are exact
// in binary (0.5, 0.75, 1) or typical (0.8, 0.6).
std::shared_ptr<const SkeletonData> TestData(float fallToDeadMix = 0) {
  // Tests reach into this data by position: bones[1] is the arm and parts[1] the sword, so keep
  // the order. The sword is hidden at rest and only Slash keys it visible; Slash in turn has no
  // arm key, which the pose test relies on.
  nlohmann::json j = nlohmann::json::parse(R"({
    "bones": [ {"name": "root"}, {"name": "arm", "parent": "root", "y": 1, "length": 1},
               {"name": "hand", "parent": "arm", "x": 1} ],
    "palette": {"skin": "#ffcc99"},
    "parts": [ {"name": "arm", "bone": "arm", "shape": "rect", "x": 0.5, "width": 1, "height": 0.2, "fill": "skin"},
               {"name": "sword", "bone": "hand", "shape": "rect", "width": 0.1, "height": 0.6, "fill": "#888888",
                "visible": false} ],
    "animations": {
      "Idle":  {"duration": 1},
      "Walk":  {"duration": 0.8, "bones": {"arm": {"rotate": [[0, 0], [0.4, 40], [0.8, 0]]}}},
      "Run":   {"duration": 0.5},
      "Fall":  {"duration": 0.6, "bones": {"arm": {"rotate": [[0, 90], [0.6, 90]]}}},
      "Dead":  {"duration": 1, "bones": {"arm": {"rotate": [[0, -90]]}}},
      "Slash": {"duration": 0.5, "events": [{"time": 0.25, "name": "Hit"}],
                "parts": {"sword": {"visible": [[0, true]]}}},
      "Pick_Up": {"duration": 1, "events": [{"time": 0.2, "name": "Hold"}, {"time": 0.5, "name": "Rotation"},
                                             {"time": 0.8, "name": "Throw"}]},
      "Jump_Up": {"duration": 0.75},
      "Start0": {"duration": 0.5, "events": [{"time": 0, "name": "AtZero"}]}
    }
  })");
  // Without this pair Fall hands over to Dead at its end, 0.6 s; with 0.2 Dead starts at 0.4 and
  // the two blend until 0.6.
  if (fallToDeadMix > 0) j["mix"] = {{"pairs", {{{"from", "Fall"}, {"to", "Dead"}, {"duration", fallToDeadMix}}}}};
  std::string error;
  auto d = SkeletonData::FromJson(j, "TestFigure", error);
  // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and this
  // function returns one.
  EXPECT_TRUE(d) << error;
  return d;
}

// Records every callback of the entries it is attached to, as "<anim>.<kind>[.<event>]".
struct Recorder {
  std::vector<std::string> log;
  // The handlers keep `this`, so a Recorder has to stay in place for as long as its entries can
  // call back. It is attached after SetAnimation has returned, and the tests still expect the
  // start in the log.
  void Attach(TrackEntry e) {
    e.OnStart([this](TrackEntry t) { log.push_back(t.animationName() + ".start"); });
    e.OnComplete([this](TrackEntry t) { log.push_back(t.animationName() + ".complete"); });
    e.OnEvent([this](TrackEntry t, const AnimationEvent& ev) { log.push_back(t.animationName() + ".event." + ev.name); });
  }
  // Counts whole strings only: "Slash.event.Hit" has to match in full, including case.
  int Count(const std::string& s) const { return static_cast<int>(std::count(log.begin(), log.end(), s)); }
};

// Splits a span into steps and shortens the last one so that the sum is `seconds`: 2.01 s in steps
// of 0.9 gives 0.9, 0.9 and 0.21. The 1e-6 margin keeps rounding in `t` from adding a sliver of a
// step at the end.
void Advance(AnimationState& s, float seconds, float step = 1.0f / 60) {
  for (float t = 0; t < seconds - 1e-6f; t += step) s.Update(std::min(step, seconds - t));
}

}  // namespace

TEST(AnimationQueue, DelayZeroAfterOneShotStartsAtItsEnd) {
  AnimationState s(TestData());
  Recorder r;
  r.Attach(s.SetAnimation(0, "Fall", false));
  TrackEntry dead = s.AddAnimation(0, "Dead", true, 0);
  r.Attach(dead);
  s.Update(0.5f);
  EXPECT_EQ(s.GetCurrent(0).animationName(), "Fall");
  // 0.7 s in total: Fall ended at 0.6, and the 0.1 s left over from this step goes to Dead instead
  // of being lost.
  s.Update(0.2f);
  EXPECT_EQ(s.GetCurrent(0).animationName(), "Dead");
  EXPECT_NEAR(dead.trackTime(), 0.1f, 1e-5f);
  EXPECT_EQ(r.log, (std::vector<std::string>{"Fall.start", "Fall.complete", "Dead.start"}));
  // Dead reaches 0.1 + 2.05 = 2.15 s, past its cycle ends at 1 and 2 but short of 3.
  s.Update(2.05f);  // Dead loops on, completing each cycle
  EXPECT_EQ(r.Count("Dead.complete"), 2);
}

TEST(AnimationQueue, DelayZeroAfterLoopWaitsForTheEndOfTheCurrentCycle) {
  AnimationState s(TestData());
  Recorder r;
  r.Attach(s.SetAnimation(0, "Walk", true));
  s.Update(1.0f);  // in the second cycle
  // Walk lasts 0.8 s, so at 1.0 its current cycle ends at 1.6; a delay of 0 means that end, not
  // "now" and not the end of the first cycle.
  TrackEntry idle = s.AddAnimation(0, "Idle", false, 0);
  s.Update(0.5f);  // 1.5: still walking
  EXPECT_EQ(s.GetCurrent(0).animationName(), "Walk");
  s.Update(0.2f);  // 1.7: Idle took over at 1.6
  EXPECT_EQ(s.GetCurrent(0), idle);
  EXPECT_NEAR(idle.trackTime(), 0.1f, 1e-4f);
  // One completion at 0.8 and one at 1.6, the second being the moment of the handover.
  EXPECT_EQ(r.Count("Walk.complete"), 2);
}

TEST(AnimationQueue, DelayZeroBehindAQueuedLoopTakesItsFirstCycle) {
  AnimationState s(TestData());
  s.SetAnimation(0, "Run", false);               // 0 .. 0.5
  s.AddAnimation(0, "Jump_Up", true, 0);         // 0.5 .. 1.25 (first cycle)
  // Jump_Up has not started when Slash is queued, so there is no running cycle to wait for; its
  // first one ends at 0.5 + 0.75 = 1.25.
  TrackEntry slash = s.AddAnimation(0, "Slash", false, 0);
  s.Update(1.2f);
  EXPECT_EQ(s.GetCurrent(0).animationName(), "Jump_Up");
  s.Update(0.1f);
  EXPECT_EQ(s.GetCurrent(0), slash);
  // 1.3 s in total, less the start at 1.25.
  EXPECT_NEAR(slash.trackTime(), 0.05f, 1e-4f);
}

TEST(AnimationQueue, PositiveDelayCountsFromThePreviousEntrysStart) {
  AnimationState s(TestData());
  // The track is still empty after this call, so Jump_Up below starts at time 0 as if it were the
  // first.
  s.SetAnimation(0, "Jump_Start", false);  // unknown on purpose: nothing changes
  s.SetAnimation(0, "Jump_Up", true);
  s.Update(0.3f);
  // The 0.3 s already played count towards the delay: Slash is due 1.5 s into Jump_Up, 1.2 s after
  // this call.
  TrackEntry slash = s.AddAnimation(0, "Slash", false, 1.5f);
  s.Update(1.1f);  // 1.4 into Jump_Up
  EXPECT_EQ(s.GetCurrent(0).animationName(), "Jump_Up");
  s.Update(0.2f);
  EXPECT_EQ(s.GetCurrent(0), slash);
  // Jump_Up would be at 1.6 s by now, 0.1 past the takeover.
  EXPECT_NEAR(slash.trackTime(), 0.1f, 1e-4f);

  // Behind a queued entry: from that entry's start, not from the call.
  AnimationState q(TestData());
  q.SetAnimation(0, "Idle", false);              // 0 .. 1
  q.AddAnimation(0, "Run", true, 0);             // starts at 1
  // Counted from the call, 0.3 would cut into Idle; counted from Run's start at 1 it gives 1.3, so
  // 1.25 still shows Run and 1.35 shows Slash at 0.05.
  TrackEntry late = q.AddAnimation(0, "Slash", false, 0.3f);  // 1.3
  q.Update(1.25f);
  EXPECT_EQ(q.GetCurrent(0).animationName(), "Run");
  q.Update(0.1f);
  EXPECT_EQ(q.GetCurrent(0), late);
  EXPECT_NEAR(late.trackTime(), 0.05f, 1e-4f);
}

TEST(AnimationQueue, AddOnAnEmptyTrackWaitsItsDelay) {
  AnimationState s(TestData());
  Recorder r;
  // With nothing to follow, the delay runs from the call: silence at 0.4 s, and at 0.6 s the entry
  // is 0.1 s in.
  r.Attach(s.AddAnimation(0, "Idle", true, 0.5f));
  s.Update(0.4f);
  EXPECT_TRUE(r.log.empty());
  s.Update(0.2f);
  EXPECT_EQ(r.log, std::vector<std::string>{"Idle.start"});
  EXPECT_NEAR(s.GetCurrent(0).trackTime(), 0.1f, 1e-5f);
}

TEST(AnimationQueue, MixStartsTheNextEntryEarlyAndBlends) {
  auto data = TestData(0.2f);
  AnimationState s(data);
  Skeleton sk(data);
  Recorder r;
  r.Attach(s.SetAnimation(0, "Fall", false));
  r.Attach(s.AddAnimation(0, "Dead", true, 0));
  // Fall lasts 0.6 s and the mix 0.2 s, so Dead starts at 0.6 - 0.2 = 0.4. It is now 0.05 s in, a
  // quarter of the mix: 90 + 0.25 * (-90 - 90) = 45 degrees.
  s.Update(0.45f);  // Dead took over at 0.4, mixing for 0.2 s
  EXPECT_EQ(s.GetCurrent(0).animationName(), "Dead");
  EXPECT_EQ(r.Count("Fall.complete"), 0);
  s.Apply(sk);
  float arm = sk.bones()[1].rotation;  // 25 % of the way from 90 to -90
  EXPECT_NEAR(arm, 45.0f, 0.5f);
  // Brings the total to 0.65 s, past both Fall's end and the end of the mix at 0.6, so the arm
  // holds Dead's -90 alone.
  Advance(s, 0.2f);  // the outgoing Fall reaches its end during the mix: a natural completion
  EXPECT_EQ(r.Count("Fall.complete"), 1);
  s.Apply(sk);
  EXPECT_NEAR(sk.bones()[1].rotation, -90.0f, 1e-3f);

  // A mix set on the queued entry after the call moves its start too.
  AnimationState t(TestData());
  t.SetAnimation(0, "Idle", false);
  TrackEntry run = t.AddAnimation(0, "Run", true, 0);
  // Idle ends at 1 s; a mix of 0.25 pulls Run's start back to 0.75, so at 0.8 it has played 0.05
  // s. The start therefore cannot be fixed for good when the entry is queued.
  run.SetMixDuration(0.25f);
  t.Update(0.8f);
  EXPECT_EQ(t.GetCurrent(0), run);
  EXPECT_NEAR(run.trackTime(), 0.05f, 1e-4f);
}

TEST(AnimationCallbacks, LoopCompletesOncePerCycleAndEventsFireOncePerCycle) {
  struct Case {
    float step;
  };
  // The 0.9 step is the hard case: its first update passes Hit at 0.25, the cycle end at 0.5 and
  // the next Hit at 0.75, and each of them still has to be reported.
  for (Case c : {Case{1.0f / 60}, Case{0.1f}, Case{0.9f}}) {  // small steps and steps spanning cycles
    SCOPED_TRACE(c.step);
    AnimationState s(TestData());
    Recorder r;
    r.Attach(s.SetAnimation(0, "Slash", true));
    // Cycles of 0.5 s end at 0.5, 1, 1.5 and 2. The extra 0.01 carries the time past the last end
    // whatever the rounding, and stays clear of the fifth Hit at 2.25.
    Advance(s, 2.0f + 0.01f, c.step);
    EXPECT_EQ(r.Count("Slash.complete"), 4);
    EXPECT_EQ(r.Count("Slash.event.Hit"), 4);
    // Order within each cycle: the event, then the completion.
    std::vector<std::string> firstCycle(r.log.begin(), r.log.begin() + 3);
    EXPECT_EQ(firstCycle, (std::vector<std::string>{"Slash.start", "Slash.event.Hit", "Slash.complete"}));
  }
  AnimationState once(TestData());
  Recorder r;
  r.Attach(once.SetAnimation(0, "Pick_Up", false));
  // Three times the length of Pick_Up: an entry that does not loop reports its events and its
  // completion once, however long it stays on the track.
  Advance(once, 3.0f);
  EXPECT_EQ(r.log, (std::vector<std::string>{"Pick_Up.start", "Pick_Up.event.Hold", "Pick_Up.event.Rotation",
                                             "Pick_Up.event.Throw", "Pick_Up.complete"}));
  AnimationState zero(TestData());
  Recorder rz;
  rz.Attach(zero.SetAnimation(0, "Start0", true));
  // An event at time 0 belongs to the start of each cycle, the first included, so stopping just
  // past 1.0 gives one more event than there are completed cycles.
  Advance(zero, 1.01f);
  EXPECT_EQ(rz.Count("Start0.event.AtZero"), 3);  // at 0, 0.5 and 1.0
}

TEST(AnimationCallbacks, AReplacedEntryReportsNothingMore) {
  AnimationState s(TestData());
  Recorder r;
  TrackEntry fall = s.SetAnimation(0, "Fall", false);
  r.Attach(fall);
  s.Update(0.3f);
  // Fall is cut at 0.3 of its 0.6 s. Being replaced is no completion, so the second that follows
  // adds nothing to its log.
  s.SetAnimation(0, "Idle", true);
  Advance(s, 1.0f);
  EXPECT_EQ(r.log, std::vector<std::string>{"Fall.start"});
  EXPECT_FALSE(fall.IsValid());
  fall.SetTimeScale(3);  // harmless on an ended entry
  // A handler added to an ended entry must not be called; FAIL would report it if it were.
  fall.OnComplete([](TrackEntry) { FAIL(); });

  // Replaced from its own event in the same step that would have completed it.
  AnimationState t(TestData());
  Recorder rt;
  TrackEntry slash = t.SetAnimation(0, "Slash", false);
  rt.Attach(slash);
  // Attached after the Recorder, so the Hit is logged before this handler replaces the entry in
  // the middle of its own update.
  slash.OnEvent([&t](TrackEntry, const AnimationEvent&) { t.SetAnimation(0, "Idle", true); });
  // One step covers both Hit at 0.25 and the end at 0.5; after the handler's Set, the rest of that
  // step must not complete Slash.
  t.Update(0.6f);
  EXPECT_EQ(rt.Count("Slash.event.Hit"), 1);
  EXPECT_EQ(rt.Count("Slash.complete"), 0);
  EXPECT_EQ(t.GetCurrent(0).animationName(), "Idle");

  // Queued entries dropped by a Set never start.
  AnimationState q(TestData());
  Recorder rq;
  q.SetAnimation(0, "Fall", false);
  rq.Attach(q.AddAnimation(0, "Dead", true, 0));
  // Set clears the queue as well as the current entry, so Dead reports not even a start, although
  // the time passes Fall's end at 0.6.
  q.SetAnimation(0, "Run", true);
  Advance(q, 1.0f);
  EXPECT_TRUE(rq.log.empty());
}

TEST(AnimationCallbacks, HandlersMayQueueAndSetFromCallbacks) {
  AnimationState s(TestData());
  std::vector<std::string> log;
  TrackEntry fall = s.SetAnimation(0, "Fall", false);
  // Queues from inside the callback of the entry that is just ending. Dead must still be taken up,
  // with the track in the middle of its update and nothing else queued.
  fall.OnComplete([&](TrackEntry) {
    TrackEntry d = s.AddAnimation(0, "Dead", true, 0);
    d.OnStart([&](TrackEntry e) { log.push_back("dead started at " + std::to_string(e.trackTime())); });
  });
  // Passes Fall's end at 0.6 s. A single log line shows that the start handler, itself added
  // inside a callback, ran exactly once.
  Advance(s, 0.7f);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(s.GetCurrent(0).animationName(), "Dead");
}

TEST(AnimationEntries, TimeScaleOfAnEntryAndOfAStartedQueuedEntry) {
  AnimationState s(TestData());
  TrackEntry walk = s.SetAnimation(0, "Walk", true);
  // At half speed 0.8 s of play move the entry only 0.4 s, half of Walk's cycle, hence no
  // completion.
  walk.SetTimeScale(0.5f);
  s.Update(0.8f);
  EXPECT_NEAR(walk.trackTime(), 0.4f, 1e-5f);
  EXPECT_EQ(walk.completions(), 0);

  // The queued entry's start handler slows it, as a slow-motion blow does.
  AnimationState q(TestData());
  q.SetAnimation(0, "Jump_Up", true);
  TrackEntry slash = q.AddAnimation(0, "Slash", false, 1.5f);
  // The scale is set at the start of the entry, not while it is queued, so the wait of 1.5 s is
  // unaffected.
  slash.OnStart([](TrackEntry e) { e.SetTimeScale(0.15f); });
  Recorder r;
  r.Attach(slash);
  Advance(q, 1.5f + 1.0f);  // one second after the start: 0.15 s into the 0.5 s blow
  // The tolerance is just wider than one step of 1/60 s (about 0.017).
  EXPECT_NEAR(slash.trackTime(), 0.15f, 0.02f);
  EXPECT_EQ(r.Count("Slash.event.Hit"), 0);
  // Two seconds after its start Slash has reached about 0.3: past Hit at 0.25, short of its end at
  // 0.5.
  Advance(q, 1.0f);
  EXPECT_EQ(r.Count("Slash.event.Hit"), 1);
  EXPECT_EQ(r.Count("Slash.complete"), 0);
}

TEST(AnimationEntries, UnknownNamesLogAndChangeNothing) {
  std::vector<std::string> warnings;
  // The sink refers to the local `warnings`, so it has to be removed before this test returns.
  // Messages of other levels are ignored.
  Log::SetSink([&](Log::Level level, const std::string& line) {
    if (level == Log::Level::Warning) warnings.push_back(line);
  });
  // The log settings are shared with the other tests: the enabled state is remembered here and put
  // back after the calls.
  bool wasEnabled = Log::enabled();
  Log::SetEnabled(true);
  Log::SetQuiet(true);
  AnimationState s(TestData());
  TrackEntry walk = s.SetAnimation(0, "Walk", true);
  TrackEntry none = s.SetAnimation(0, "walk", true);  // case matters
  TrackEntry none2 = s.AddAnimation(0, "Ride HorseandCommand", false, 0);
  Log::SetSink(nullptr);
  Log::SetQuiet(false);
  Log::SetEnabled(wasEnabled);
  // One warning for each unknown name and none for "Walk".
  EXPECT_EQ(warnings.size(), 2u);
  // An unknown name gives an empty entry: false when tested, with an empty name, and the calls
  // made on it below have no effect.
  EXPECT_FALSE(none);
  EXPECT_FALSE(none2);
  EXPECT_EQ(none.animationName(), "");
  none.SetTimeScale(2);  // harmless
  none.OnComplete([](TrackEntry) {});
  none.OnEvent([](TrackEntry, const AnimationEvent&) {});
  s.Update(0.1f);
  // The rejected calls neither replaced nor restarted Walk, and queued nothing in front of it.
  EXPECT_EQ(s.GetCurrent(0), walk);
  EXPECT_NEAR(walk.trackTime(), 0.1f, 1e-6f);
}

TEST(AnimationEntries, HandlesOutliveTheirState) {
  // Declared outside the block so that it outlives the state. An entry is a weak handle: once the
  // state is gone it turns invalid and reads as empty instead of dangling.
  TrackEntry kept;
  {
    AnimationState s(TestData());
    kept = s.SetAnimation(0, "Walk", true);
    EXPECT_TRUE(kept.IsValid());
  }
  EXPECT_FALSE(kept.IsValid());
  kept.SetTimeScale(2);
  EXPECT_EQ(kept.animationName(), "");
}

TEST(AnimationPose, PartVisibilityAndBoneKeysFollowTheAnimation) {
  auto data = TestData();
  AnimationState s(data);
  Skeleton sk(data);
  s.SetAnimation(0, "Walk", true);
  s.Update(0.2f);
  s.Apply(sk);
  sk.UpdateWorldTransform();
  // Walk turns the arm from 0 to 40 degrees in 0.4 s, so 0.2 s in it stands halfway.
  EXPECT_NEAR(sk.bones()[1].rotation, 20.0f, 1e-3f);
  EXPECT_FALSE(sk.parts()[1].visible);
  s.SetAnimation(0, "Slash", false);
  s.Update(0.1f);
  s.Apply(sk);
  EXPECT_TRUE(sk.parts()[1].visible);
  // The skeleton still held Walk's rotation; Apply has to reset what the new animation does not
  // key, or the old pose would stick.
  EXPECT_NEAR(sk.bones()[1].rotation, 0.0f, 1e-3f);  // unkeyed: back at rest
}

// ---------------------------------------------------------------- in a world

namespace {
class AnimationWorld : public ::testing::Test {
 protected:
  // Registers the data under the name MakeFigure uses, so no file is needed. That registry is
  // static while the world is new for each test, hence the clearing in TearDown.
  void SetUp() override { SkeletonData::Provide("TestFigure", TestData()); }
  void TearDown() override { SkeletonData::ClearCache(); }
  SkeletonAnimation* MakeFigure(const char* name = "Figure") {
    Object* o = world.CreateObject(name);
    auto* s = o->AddComponent<SkeletonAnimation>();
    // The name arrives after AddComponent on an active object, so the component has to cope with
    // being created before it knows its skeleton.
    s->skeletonName = "TestFigure";
    return s;
  }
  World world;
};
}  // namespace

TEST_F(AnimationWorld, AdvancesInGameTimeAndStopsAtTimeScaleZero) {
  SkeletonAnimation* fig = MakeFigure();
  TrackEntry walk = fig->SetAnimation(0, "Walk", true);
  world.Step(0.25f);
  EXPECT_NEAR(walk.trackTime(), 0.25f, 1e-5f);
  world.time().SetTimeScale(0);
  world.Step(0.25f);
  EXPECT_NEAR(walk.trackTime(), 0.25f, 1e-5f);
  world.time().SetTimeScale(2);
  // The two scales multiply: 2 * 0.5 = 1, so this step adds 0.25 and the entry reaches 0.5.
  fig->timeScale = 0.5f;
  world.Step(0.25f);
  EXPECT_NEAR(walk.trackTime(), 0.5f, 1e-5f);
}

TEST_F(AnimationWorld, InitialAnimationFromFieldsAndInstantiateCopies) {
  Object* o = world.CreateObject("Proto");
  // Inactive while the fields are filled in, so that on activation the component finds the
  // skeleton and the animation name together.
  o->SetActive(false);
  auto* s = o->AddComponent<SkeletonAnimation>();
  s->skeletonName = "TestFigure";
  s->animationName = "Walk";
  s->color = {1, 0, 0, 0.5f};
  o->SetActive(true);
  EXPECT_EQ(s->state().GetCurrent(0).animationName(), "Walk");
  Object* copy = world.Instantiate(*o);
  auto* cs = copy->GetComponent<SkeletonAnimation>();
  // The copy starts its own playback from the copied fields; nobody called SetAnimation on it.
  EXPECT_EQ(cs->state().GetCurrent(0).animationName(), "Walk");
  EXPECT_EQ(cs->GetColor(), (Color{1, 0, 0, 0.5f}));
}

TEST_F(AnimationWorld, DestroyingTheFigureFromItsCallbackIsSafe) {
  SkeletonAnimation* fig = MakeFigure();
  Ref<SkeletonAnimation> ref(fig);
  int afterDestroy = 0;
  TrackEntry slash = fig->SetAnimation(0, "Slash", true);
  // Destroys the figure from the first of two handlers of the same event. The second handler and
  // the completion at 0.5 s, both due in this very step, must then stay silent.
  slash.OnEvent([&](TrackEntry, const AnimationEvent&) { world.Destroy(fig->object()); });
  slash.OnEvent([&](TrackEntry, const AnimationEvent&) { ++afterDestroy; });
  slash.OnComplete([&](TrackEntry) { ++afterDestroy; });
  world.Step(0.6f);  // event and completion due in the same step
  // Another step shows that nothing is left running; by then both the Ref and the entry have to
  // read as gone.
  world.Step(0.6f);
  EXPECT_FALSE(ref);
  EXPECT_EQ(afterDestroy, 0);
  EXPECT_FALSE(slash.IsValid());
}

TEST_F(AnimationWorld, BoneFollowerTracksTheBoneAndTheFlip) {
  SkeletonAnimation* fig = MakeFigure();
  fig->object()->transform().SetPosition({2, 0, 0});
  Object* holder = world.CreateObject("Hand");
  auto* follow = holder->AddComponent<BoneFollower>();
  follow->skeletonAnimation = fig;
  follow->boneName = "hand";
  // The holder is placed during a world step, so each change to the figure below needs a step
  // before the position is read.
  world.Step(1.0f / 60);
  EXPECT_NEAR(holder->transform().position().x, 3.0f, 1e-4f);  // arm from (2, 1), 1 long
  EXPECT_NEAR(holder->transform().position().y, 1.0f, 1e-4f);
  fig->object()->transform().SetLocalScale({-1, 1, 1});
  fig->SetAnimation(0, "Fall", false);  // arm rotated 90 degrees: hand above the shoulder
  world.Step(1.0f / 60);
  // Turned by 90 degrees the hand sits at (0, 2) in the figure's space; the mirrored x of 0 leaves
  // the world position at (2, 2).
  EXPECT_NEAR(holder->transform().position().x, 2.0f, 1e-4f);
  EXPECT_NEAR(holder->transform().position().y, 2.0f, 1e-4f);
  // The follower also takes over the figure's flip, so whatever the hand carries faces the same
  // way.
  EXPECT_LT(holder->transform().localScale().x, 0);
  fig->object()->transform().SetLocalScale({-1, 1, 1});
  fig->SetAnimation(0, "Idle", false);
  world.Step(1.0f / 60);
  // At rest the hand is at (1, 1) in the figure's space; mirrored and moved by 2, its x is 2 - 1 =
  // 1.
  EXPECT_NEAR(holder->transform().position().x, 1.0f, 1e-4f);  // mirrored
}

TEST_F(AnimationWorld, GhostTrailLeavesFadingCopiesOnlyWhileOnAndMoving) {
  SkeletonAnimation* fig = MakeFigure();
  auto* ghost = fig->object()->AddComponent<SkeletonGhost>();
  // Half a second of movement with the trail off: moving alone must not leave copies.
  for (int i = 0; i < 10; ++i) {
    fig->transform().Translate({0.1f, 0, 0});
    world.Step(0.05f);
  }
  EXPECT_TRUE(ghost->ghosts().empty());
  ghost->SetGhosting(true);
  for (int i = 0; i < 10; ++i) {
    fig->transform().Translate({0.1f, 0, 0});
    world.Step(0.05f);
  }
  ASSERT_FALSE(ghost->ghosts().empty());
  EXPECT_LE(static_cast<int>(ghost->ghosts().size()), ghost->maximumGhosts);
  // New copies are added at the back, so the front one is the oldest.
  EXPECT_LT(ghost->ghosts().front().alpha, ghost->ghosts().back().alpha);  // older copies are fainter
  ghost->SetGhosting(false);
  // No movement and no new copies for 0.4 s, enough for the last ones to fade and be removed.
  world.Step(0.2f);
  world.Step(0.2f);
  EXPECT_TRUE(ghost->ghosts().empty());  // faded out
}

TEST_F(AnimationWorld, FiguresDrawTheirPartsTintedBySkeletonColour) {
  Camera::CreateMain(world)->backgroundColor = {0, 0, 0, 1};
  SkeletonAnimation* fig = MakeFigure();
  fig->object()->transform().SetLocalScale({3, 3, 1});  // the arm: (0, 3) to (3, 3), 0.6 thick
  OffscreenRenderer out(320, 180, 1);
  // Reads the image at a world position. Viewport y grows upwards and image rows downwards, hence
  // 1 - y.
  auto at = [&](float wx, float wy) {
    Vec3 s = Camera::main(world)->WorldToViewportPoint({wx, wy, 0});
    return out.image().ColorAt(int(s.x * 320), int((1 - s.y) * 180));
  };
  out.Render(world);
  Color arm = at(1.5f, 3.0f);
  EXPECT_NEAR(arm.r, 1.0f, 0.05f);  // the palette's "#ffcc99"
  EXPECT_NEAR(arm.g, 0.8f, 0.05f);
  // The arm covers only y 2.7 to 3.3, so this point shows the black background.
  EXPECT_NEAR(at(1.5f, 1.5f).r, 0.0f, 0.01f);  // nothing drawn below the arm
  fig->SetColor({1, 1, 1, 0});
  out.Render(world);
  EXPECT_NEAR(at(1.5f, 3.0f).r, 0.0f, 0.01f);
  fig->SetColor({0, 0, 1, 1});
  out.Render(world);
  EXPECT_NEAR(at(1.5f, 3.0f).r, 0.0f, 0.05f);
  // The tint multiplies the part's colour: (1, 0.8, 0.6) by (0, 0, 1) leaves blue at 0.6, and red
  // at 0.
  EXPECT_GT(at(1.5f, 3.0f).b, 0.5f);
}

TEST_F(AnimationWorld, PartsAreRasterisedAtTheirDrawnSizeOncePerSize) {
  Camera::CreateMain(world);
  SkeletonAnimation* fig = MakeFigure();
  OffscreenRenderer out(320, 180, 1);  // 18 pixels a unit
  // Takes the first textured draw command. The arm is the only part visible at rest, so that
  // command is the arm's.
  auto armTexels = [&] {               // texels across the arm's texture per device pixel of its length
    for (const DrawCommand& c : out.frame().list.commands())
      if (c.texture) return float(c.texture->width());
    return 0.0f;
  };
  out.Render(world);
  const float base = armTexels();
  ASSERT_GT(base, 0);
  // 30 times larger: 540 pixels a unit, past the base density of 160 (the arm kept in view).
  fig->object()->transform().SetPosition({-15, -30, 0});
  fig->object()->transform().SetLocalScale({30, 30, 1});
  out.Render(world);
  const float large = armTexels();
  // 540 / 160 is 3.375, so the new raster needs at least that many times the base texels; it may
  // overshoot by one size step. The 1 % leaves room for whole-texel widths.
  EXPECT_GE(large / base, 540.0f / SkeletonDrawing::kTexelsPerUnit / 1.01f) << "a texel is at most a pixel";
  EXPECT_LE(large / base, 540.0f / SkeletonDrawing::kTexelsPerUnit * SkeletonDrawing::kSizeStep * 1.01f);
  // Nothing is rasterised again while the size stays within the step, however often it is drawn.
  const int made = SkeletonDrawing::RasterCount();
  // 29 times is 522 pixels a unit, close enough to 540 for the raster made at 30 to serve again.
  fig->object()->transform().SetLocalScale({29, 29, 1});
  out.Render(world);
  out.Render(world);
  EXPECT_EQ(SkeletonDrawing::RasterCount(), made);
  // Back at its size it takes its base raster again.
  fig->object()->transform().SetPosition({0, 0, 0});
  fig->object()->transform().SetLocalScale({1, 1, 1});
  out.Render(world);
  EXPECT_EQ(armTexels(), base);
  // The base raster was kept while the large one was in use, so going back costs no new one.
  EXPECT_EQ(SkeletonDrawing::RasterCount(), made);
}

TEST_F(AnimationWorld, ALayerOfTheSkeletonDrawsAtItsOwnPlaceAboveTheFigure) {
  // The blue back spans x -1 to 1 and y 0 to 2. The red door covers x 0 to 1 and y 0 to 1 and sits
  // on layer 1, which the SkeletonLayer draws instead of the figure.
  nlohmann::json j = nlohmann::json::parse(R"({
    "bones": [{"name": "root"}],
    "parts": [{"name": "back", "bone": "root", "shape": "rect", "y": 1, "width": 2, "height": 2, "fill": "#0000ff"},
              {"name": "door", "bone": "root", "shape": "rect", "x": 0.5, "y": 0.5, "width": 1, "height": 1, "fill": "#ff0000",
               "layer": 1}],
    "animations": {}})");
  std::string error;
  auto data = SkeletonData::FromJson(j, "TwoLayers", error);
  ASSERT_TRUE(data) << error;
  SkeletonData::Provide("TwoLayers", data);
  Camera::CreateMain(world)->backgroundColor = {0, 0, 0, 1};
  SkeletonAnimation* car = MakeFigure("Car");
  car->SetSkeletonName("TwoLayers");
  car->sortingOrder = 3;
  Object* front = world.CreateObject("Front");
  front->SetParent(car->object());
  auto* layer = front->AddComponent<SkeletonLayer>();
  // A rider between the two, made last: without the layer it would draw over the whole car.
  Object* rider = world.CreateObject("Rider");
  auto* body = rider->AddComponent<SpriteRenderer>();
  body->sprite = SpriteRef("Builtin/White");
  body->color = {0, 1, 0, 1};
  // Between the car at 3 and its layer at 5, which puts the rider over the back and under the
  // door.
  body->sortingOrder = 4;
  rider->transform().SetPosition({0.5f, 1, 0});
  // The layer takes its order from the car during a step; this one has to run before the order is
  // checked and the picture rendered.
  world.Step(1.0f / 60);
  EXPECT_EQ(layer->sortingOrder, 5) << "two above the car, whose order it follows";
  OffscreenRenderer out(320, 180, 1);
  auto at = [&](float wx, float wy) {
    Vec3 p = Camera::main(world)->WorldToViewportPoint({wx, wy, 0});
    return out.image().ColorAt(int(p.x * 320), int((1 - p.y) * 180));
  };
  out.Render(world);
  EXPECT_GT(at(0.75f, 0.75f).r, 0.9f) << "the door covers the rider";
  EXPECT_GT(at(0.5f, 1.3f).g, 0.9f) << "the rider covers the back";
  // Left of the rider and the door, so only the back shows here.
  EXPECT_GT(at(-0.7f, 1.5f).b, 0.9f);
  // The layer's object is a child of the car and goes dark with it; the rider is a separate object
  // and stays.
  car->object()->SetActive(false);
  out.Render(world);
  EXPECT_LT(at(0.75f, 0.75f).r, 0.1f) << "no door without its car";
  SkeletonData::ClearCache();
}

// ---------------------------------------------------------------- waiting on entries

TEST(AnimationEntries, AFinishedEntryStillReadsCompleteAfterTheNextTookOver) {
  AnimationState s(TestData());
  TrackEntry slash = s.SetAnimation(0, "Slash", false);
  s.AddAnimation(0, "Idle", true, 0);
  Advance(s, 0.6f);
  EXPECT_EQ(s.GetCurrent(0).animationName(), "Idle");
  // Invalid does not mean cut short: an entry that ran to its end keeps its completion count after
  // leaving the track, and `interrupted` tells the two cases apart.
  EXPECT_FALSE(slash.IsValid()) << "no longer on its track";
  EXPECT_TRUE(slash.IsComplete());
  EXPECT_EQ(slash.completions(), 1);
  EXPECT_FALSE(slash.interrupted());
  TrackEntry idle = s.GetCurrent(0);
  s.SetAnimation(0, "Walk", true);
  // Idle was about 0.1 s into its first cycle when Set replaced it.
  EXPECT_TRUE(idle.interrupted());
}

TEST(AnimationQueue, ASlowedEntryMixingIntoTheNextStillReachesItsEnd) {
  // Fall (0.6 s) at half speed lasts 1.2 s; the 0.2 s mix into Dead must end as Fall ends.
  for (float scale : {0.5f, 1.0f, 2.0f}) {
    auto data = TestData(0.2f);
    AnimationState s(data);
    Recorder r;
    TrackEntry fall = s.SetAnimation(0, "Fall", false);
    fall.SetTimeScale(scale);
    r.Attach(fall);
    r.Attach(s.AddAnimation(0, "Dead", true, 0));
    // The time scale stretches Fall but not the mix, which stays 0.2 s. At scales 0.5, 1 and 2
    // Fall lasts 1.2, 0.6 and 0.3 s, so Dead is due at 1.0, 0.4 and 0.1.
    const float fallSeconds = 0.6f / scale;
    // Stops 0.05 s before Dead is due; the next advance of 0.1 ends 0.05 s after it.
    Advance(s, fallSeconds - 0.2f - 0.05f);
    EXPECT_EQ(r.Count("Dead.start"), 0) << "scale " << scale;
    Advance(s, 0.1f);
    EXPECT_EQ(r.Count("Dead.start"), 1) << "scale " << scale << ": starts a mix before Fall's end";
    // Ends 0.15 s after Fall's own end at scale 0.5, and likewise at the others, since the two
    // earlier advances stop 0.15 s short of it.
    Advance(s, 0.3f);
    EXPECT_EQ(r.Count("Fall.complete"), 1) << "scale " << scale;
    EXPECT_EQ(s.GetCurrent(0).animationName(), "Dead");
  }
}

namespace {
// A bare component whose job is to host a routine, since StartRoutine belongs to a component, and
// to hold what the routine notes.
class Teller : public Component {
 public:
  std::vector<std::string> log;
};
}  // namespace

TEST_F(AnimationWorld, RoutinesWaitForCompletionsAndEventsThroughHandlers) {
  SkeletonAnimation* fig = MakeFigure();
  auto* teller = world.CreateObject("teller")->AddComponent<Teller>();
  // Adds the frame number to each note, so the test checks when a wait ended as well as how:
  // `reached` is false when the entry can no longer get there.
  auto note = [&](const std::string& what, bool reached) {
    teller->log.push_back(what + (reached ? "" : " (cut)") + "@" + std::to_string(world.time().frameCount));
  };
  // Kept in a named variable: a coroutine lambda reads its captures from the closure object, so
  // that object has to live until the routine has finished.
  auto story = [&]() -> Routine {
    TrackEntry slash = fig->SetAnimation(0, "Slash", false);
    fig->AddAnimation(0, "Idle", true, 0);
    note("hit", co_await WaitForEvent(slash, "Hit"));
    note("slash done", co_await WaitForComplete(slash));
    // Waiting on an entry that has already completed must return without suspending, hence the
    // same frame as the line before.
    note("slash done again", co_await WaitForComplete(slash));  // already: at once
    TrackEntry walk = fig->SetAnimation(0, "Walk", true);
    note("walked twice", co_await WaitForComplete(walk, 2));
    TrackEntry fall = fig->SetAnimation(0, "Fall", false);
    TrackEntry replaced = fall;
    auto cut = [&] { fig->SetAnimation(0, "Dead", false); };
    // Replaces Fall 0.1 s into its 0.6 s, while the routine is suspended on it. The wait has to
    // end with false; otherwise the routine would hang.
    Tweens::DelayedCall(0.1f, cut);
    note("fall", co_await WaitForComplete(replaced));
    // The unknown name gives an empty entry, and waiting on it yields false at once, in the frame
    // of the cut.
    note("unknown", co_await WaitForComplete(fig->SetAnimation(0, "NoSuchAnimation", false)));
  };
  const bool wasEnabled = Log::enabled();
  Log::SetEnabled(false);  // the unknown name's warning
  teller->StartRoutine(story());
  // Three seconds, 30 frames; the last note is expected in frame 23.
  for (int i = 0; i < 30; ++i) world.Step(0.1f);
  Log::SetEnabled(wasEnabled);
  // Each wait goes on at the routine tick after the animation update that fired the handler: Hit
  // at 0.25 s (frame 3), Slash's end at 0.5 s (frame 5); Walk from frame 6 ends its second cycle
  // in frame 21; Fall is replaced in frame 22 and the routine learns it in frame 23.
  EXPECT_EQ(teller->log, (std::vector<std::string>{"hit@4", "slash done@6", "slash done again@6", "walked twice@22",
                                                   "fall (cut)@23", "unknown (cut)@23"}));
}

TEST_F(AnimationWorld, WaitsTakeTemporaryEntriesAndNamesSafely) {
  // Temporaries holding heap memory inside the co_await expressions, which g++ 12 handles badly
  // for lambdas: these must be destroyed exactly once.
  SkeletonAnimation* fig = MakeFigure();
  auto* teller = world.CreateObject("teller")->AddComponent<Teller>();
  auto story = [&]() -> Routine {
    const bool slashed = co_await WaitForComplete(fig->SetAnimation(0, "Slash", false));
    teller->log.push_back(slashed ? "slashed" : "cut");
    // Pick_Up has no event of this name, so the wait can end only by the entry going away. The
    // long text forces std::string onto the heap, where a second destruction would do damage.
    const bool heard = co_await WaitForEvent(fig->SetAnimation(0, "Pick_Up", false),
                                             std::string("an event name too long to be stored inline"));
    teller->log.push_back(heard ? "heard" : "cut");
  };
  teller->StartRoutine(story());
  // 0.8 s: Slash completes at 0.5 and the routine starts Pick_Up, which is still far from its end
  // at 1 s when Idle replaces it below.
  for (int i = 0; i < 8; ++i) world.Step(0.1f);
  fig->SetAnimation(0, "Idle", true);
  // Gives the routine a tick to learn that its entry was replaced and to note "cut".
  for (int i = 0; i < 2; ++i) world.Step(0.1f);
  EXPECT_EQ(teller->log, (std::vector<std::string>{"slashed", "cut"}));
}
