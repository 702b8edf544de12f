// Lifetime rules that keep story code from reaching freed memory: host-bound tweens and sequences,
// owned animation handlers and button listeners, routine frames released while their owner still
// exists, the current world and application, and the child list as a snapshot.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/SkeletonAnimation.h"
#include "engine/app/Application.h"
#include "engine/core/World.h"
#include "engine/io/Log.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/UiEvent.h"

using namespace engine;

namespace {

/// A component whose callbacks write its own fields through `this`: a call after it was freed is a
/// use-after-free the sanitizer reports.
class Teller : public Component {
 public:
  int hits = 0;
  // The vector belongs to the test and must outlive the calls. With null, Note still writes hits,
  // so a late call on a freed Teller touches its memory even when nothing is logged.
  std::vector<std::string>* log = nullptr;
  void Note(const std::string& what) {
    ++hits;
    if (log) log->push_back(what);
  }
};

struct LifetimeTest : ::testing::Test {
  World world;
  std::vector<std::string> log;
  // The world owns the returned component. The raw pointer stays usable after Destroy until the
  // end of the next frame, which several tests below rely on.
  Teller* MakeTeller(const char* name) {
    auto* t = world.CreateObject(name)->AddComponent<Teller>();
    t->log = &log;
    return t;
  }
  // The default step of 0.25 is exact in binary, so four frames add up to one second with no
  // rounding and tween times are met on the frame.
  void Frames(int n, float dt = 0.25f) {
    for (int i = 0; i < n; ++i) world.Step(dt);
  }
};

}  // namespace

TEST_F(LifetimeTest, HostBoundSequencesAndTweensDieWithTheirHostWithoutCallbacks) {
  struct Case {
    const char* name;
    std::function<void(Teller&, Object& mover)> build;
  };
  const std::vector<Case> cases = {
      {"sequence bound to a component",
       [](Teller& t, Object&) {
         Tweens::Sequence(t).AppendInterval(1).AppendCallback([&t] { t.Note("late"); });
       }},
      {"sequence bound to an object",
       [](Teller& t, Object&) {
         Tweens::Sequence(*t.object()).AppendInterval(1).AppendCallback([&t] { t.Note("late"); });
       }},
      {"tween bound to a component",
       [](Teller& t, Object& mover) {
         Tweens::MoveX(&mover, 5, 1).BindTo(t).OnComplete([&t] { t.Note("late"); });
       }},
  };
  for (const Case& c : cases) {
    // A new world per case makes activeCount speak for that case alone. The log is shared by the
    // cases and is expected to stay empty throughout.
    World w;
    auto* teller = w.CreateObject("teller")->AddComponent<Teller>();
    teller->log = &log;
    Object* mover = w.CreateObject("mover");
    c.build(*teller, *mover);
    // One frame starts the tween, which then stands at 0.25 s of 1 s. The eight frames after
    // Destroy add 2 s, so a tween that had survived its host would have finished and called back.
    w.Step(0.25f);
    w.Destroy(teller->object());
    for (int i = 0; i < 8; ++i) w.Step(0.25f);
    EXPECT_TRUE(log.empty()) << c.name;
    EXPECT_EQ(w.System<TweenSystem>().activeCount(), 0u) << c.name;
    EXPECT_LT(mover->transform().position().x, 5.0f) << c.name << ": stopped where it was";
  }
}

TEST_F(LifetimeTest, AHostDestroyedByAnEarlierCallbackStopsTheRestOfItsSequence) {
  Teller* t = MakeTeller("teller");
  Teller* other = MakeTeller("other");
  // No interval separates the two callbacks, so both are due in the same pass. The sequence has to
  // check its host again after the first callback, not just once per frame.
  Tweens::Sequence(*t)
      .AppendCallback([this, t] {
        t->Note("first");
        world.Destroy(t->object());
      })
      .AppendCallback([t] { t->Note("second"); });
  // An unbound sequence goes on regardless.
  Tweens::Sequence(world).AppendInterval(0.5f).AppendCallback([other] { other->Note("unbound"); });
  Frames(4);
  EXPECT_EQ(log, (std::vector<std::string>{"first", "unbound"}));
}

TEST_F(LifetimeTest, AnimationHandlersOfADestroyedOwnerAreDropped) {
  nlohmann::json j = nlohmann::json::parse(R"({"bones": [{"name": "root"}],
      "animations": {"Slash": {"duration": 0.5, "events": [{"time": 0.25, "name": "Hit"}]}}})");
  std::string error;
  SkeletonData::Provide("LifetimeFigure", SkeletonData::FromJson(j, "LifetimeFigure", error));
  auto* fig = world.CreateObject("figure")->AddComponent<SkeletonAnimation>();
  fig->skeletonName = "LifetimeFigure";
  Teller* listener = MakeTeller("listener");
  int unowned = 0;
  // The track loops every 0.5 s with its event at 0.25 s. The first step of 0.6 s passes the event
  // and one loop end, which gives one event and one complete.
  TrackEntry slash = fig->SetAnimation(0, "Slash", true);
  slash.OnComplete(*listener, [listener](TrackEntry) { listener->Note("complete"); });
  slash.OnEvent(*listener, [listener](TrackEntry, const AnimationEvent&) { listener->Note("event"); });
  slash.OnStart(*listener->object(), [listener](TrackEntry) { listener->Note("start"); });
  slash.OnComplete([&](TrackEntry) { ++unowned; });
  world.Step(0.6f);
  EXPECT_EQ(log, (std::vector<std::string>{"start", "event", "complete"}));
  world.Destroy(listener->object());
  // This step takes the track to 0.7 s, short of the next event at 0.75 s, so nothing is due while
  // the owner is being freed. The following 0.5 s reaches 1.2 s and passes the second loop end at
  // 1.0 s, where the unowned handler counts 2.
  world.Step(0.1f);  // freed at the end of this frame
  world.Step(0.5f);
  EXPECT_EQ(log.size(), 3u) << "the owner is gone: its handlers are not called";
  EXPECT_EQ(unowned, 2) << "a handler with no owner goes on";
  // Adding a handler for an owner already gone adds nothing.
  Teller* gone = MakeTeller("gone");
  // No frame runs before the next line, so the object is marked destroyed but its memory still
  // exists and can be passed as an owner.
  world.Destroy(gone->object());
  slash.OnComplete(*gone, [gone](TrackEntry) { gone->Note("never"); });
  world.Step(0.5f);
  EXPECT_EQ(log.size(), 3u);
  // The skeleton cache is static and outlives this test's world, so the provided figure has to be
  // taken out for later tests.
  SkeletonData::ClearCache();
}

TEST_F(LifetimeTest, ButtonListenersOfADestroyedOwnerAreDropped) {
  UiEvent<> onClick;
  Teller* popup = MakeTeller("popup");
  Teller* other = MakeTeller("other");
  onClick.AddListener(*popup, [popup] { popup->Note("popup"); });
  onClick.AddListener(*other, [other] { other->Note("other"); });
  onClick.Invoke();
  EXPECT_EQ(onClick.listenerCount(), 2);
  world.Destroy(popup->object());
  Frames(1);
  EXPECT_EQ(onClick.listenerCount(), 1);
  onClick.Invoke();
  EXPECT_EQ(log, (std::vector<std::string>{"popup", "other", "other"}));
  // A listener destroying its own owner: the rest of the call still runs, the owner's others do not.
  onClick.AddListener(*other, [this, other] { world.Destroy(other->object()); });
  onClick.AddListener(*other, [other] { other->Note("after"); });
  // The listeners run in the order they were added: one more "other" is logged, then the owner is
  // destroyed, then "after" is skipped. The count is 0 with no frame in between, so a destroyed
  // owner counts as gone at once.
  onClick.Invoke();
  EXPECT_EQ(log.back(), "other");
  EXPECT_EQ(onClick.listenerCount(), 0);
}

namespace {
/// A routine local whose destructor reaches the owner, as a real step's locals may.
struct TouchesOwner {
  Teller* owner;
  int* released;
  // It runs when the routine frame is released. Note writes to the owner, so a frame released
  // after its owner would touch freed memory. The count goes through a pointer to the test's own
  // variable, which is still there once the owner is not.
  ~TouchesOwner() {
    owner->Note("released");
    ++*released;
  }
};

// The wait of 100 s is far longer than the time the tests step, so the routine cannot finish by
// itself and the local goes away only when the frame is released from outside.
Routine HoldsALocal(Teller* owner, int* released) {
  TouchesOwner local{owner, released};
  co_await WaitForSeconds(100);
}
}  // namespace

TEST(RoutineFrames, AreReleasedWhileTheirOwnerStillExists) {
  struct Case {
    const char* name;
    std::function<void(World&, Teller&)> end;  // ends the owner; the world is stepped after
  };
  const std::vector<Case> cases = {
      {"object destroyed from a tween callback (after the routine tick)",
       [](World& w, Teller& t) {
         Tweens::Sequence(w).AppendCallback([&w, &t] { w.Destroy(t.object()); });
       }},
      {"component destroyed on its own", [](World& w, Teller& t) { w.Destroy(&t); }},
      {"parent object destroyed", [](World& w, Teller& t) { w.Destroy(t.object()->parent()); }},
      {"the world ends", [](World&, Teller&) {}},
  };
  for (const Case& c : cases) {
    int released = 0;
    {
      // The inner scope ends the world before the count is read. The last case depends on it, as
      // its end function does nothing. A count of 0 would mean a leaked frame, and 2 a double
      // release.
      World w;
      Object* parent = w.CreateObject("parent");
      auto* t = w.CreateObject("owner", parent)->AddComponent<Teller>();
      RoutineHandle h = t->StartRoutine(HoldsALocal(t, &released));
      EXPECT_TRUE(h.IsRunning());
      c.end(w, *t);
      w.Step(0.1f);
      w.Step(0.1f);
    }
    EXPECT_EQ(released, 1) << c.name;
  }
}

TEST(RoutineFrames, StartingOnAnInactiveOrDestroyedHostIsRefusedWithAWarning) {
  std::vector<std::string> lines;
  const bool wasEnabled = Log::enabled();
  Log::SetEnabled(true);
  Log::SetQuiet(true);
  // The sink is shared by the whole process and captures a local by reference, so it must be
  // cleared before the test returns. The enabled flag is put back to what it was.
  Log::SetSink([&](Log::Level, const std::string& line) { lines.push_back(line); });
  World w;
  Object* o = w.CreateObject("sleeper");
  auto* t = o->AddComponent<Teller>();
  int released = 0;
  o->SetActive(false);
  EXPECT_FALSE(t->StartRoutine(HoldsALocal(t, &released)).IsRunning());
  o->SetActive(true);
  w.Destroy(o);
  EXPECT_FALSE(t->StartRoutine(HoldsALocal(t, &released)).IsRunning());
  Log::SetSink(nullptr);
  Log::SetQuiet(false);
  Log::SetEnabled(wasEnabled);
  EXPECT_EQ(lines, (std::vector<std::string>{"StartRoutine refused on 'sleeper': the object is inactive",
                                             "StartRoutine refused on 'sleeper': it is destroyed"}));
  // The local is constructed when the routine body starts, not when HoldsALocal is called, so
  // dropping a routine that never started runs no destructor.
  EXPECT_EQ(released, 0) << "a refused routine never runs";
}

TEST(CurrentWorld, FollowsWorldsAndApplicationsEndingInAnyOrder) {
  auto first = std::make_unique<World>();
  auto second = std::make_unique<World>();
  EXPECT_EQ(World::Current(), second.get());
  first.reset();
  EXPECT_EQ(World::Current(), second.get());
  second.reset();
  EXPECT_EQ(World::Current(), nullptr);
  EXPECT_FALSE(Tweens::Sequence().IsActive()) << "no world: an empty handle, not a freed world";
  EXPECT_EQ(Tweens::Kill("any"), 0);

  // Now the newer world ends first, so the current world must fall back to the older one. Kill is
  // given no world and has to find the sequence in that one.
  auto a = std::make_unique<World>();
  auto b = std::make_unique<World>();
  Tweens::Sequence(*a).SetId("a");
  b.reset();
  EXPECT_EQ(World::Current(), a.get());
  EXPECT_EQ(Tweens::Kill("a"), 1);
  a.reset();

  Options headless;
  headless.headless = true;
  auto appA = std::make_unique<Application>(headless);
  auto appB = std::make_unique<Application>(headless);
  appA.reset();
  EXPECT_EQ(Application::Current(), appB.get());
  EXPECT_EQ(World::Current(), &appB->world());
  appB.reset();
  EXPECT_EQ(Application::Current(), nullptr);
  EXPECT_EQ(World::Current(), nullptr);
}

TEST_F(LifetimeTest, ChildrenIsASnapshotSafeToChangeWhileWalked) {
  Object* parent = world.CreateObject("parent");
  for (int i = 0; i < 4; ++i) world.CreateObject("child" + std::to_string(i), parent);
  int walked = 0;
  // Each SetParent takes a child out of the parent's list during the walk. An index walk over the
  // live list would visit just two of the four, since the rest move down each time. The roots then
  // number five: the parent and its four former children.
  for (Object* child : parent->children()) {
    child->SetParent(nullptr);
    ++walked;
  }
  EXPECT_EQ(walked, 4);
  EXPECT_EQ(parent->childCount(), 0);
  EXPECT_EQ(world.roots().size(), 5u);
}
