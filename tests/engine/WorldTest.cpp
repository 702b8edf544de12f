// The object model: hook order, activation, Refs, deferred destroy, Instantiate, transforms.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Registry.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

// Hooks write here while a WorldTest runs. TearDown sets it back to null before the fixture's
// members are destroyed, so a hook that runs after that finds no log and records nothing.
std::vector<std::string>* gLog = nullptr;

// Overrides the life-cycle hooks and sends each through Hook, which appends "label.hook" to the
// log. Tests compare the whole log, so they check the order of hooks as well as their presence.
// The label is read at the moment a hook runs, not when the component is added.
class Recorder : public Component {
 public:
  std::string label = "r";
  Ref<Object> link;
  Ref<Recorder> peer;
  int value = 0;
  // Runs after the log entry is written, so a callback that destroys its own component still
  // leaves a record of the hook it ran in.
  std::function<void(Recorder&, const char*)> onHook;

  template <class Self>
  static void DescribeFields(FieldList<Self>& f) {
    f.Add("label", &Recorder::label);
    f.Add("link", &Recorder::link);
    f.Add("peer", &Recorder::peer);
    f.Add("value", &Recorder::value);
  }
  void Hook(const char* name) {
    if (gLog) gLog->push_back(label + "." + name);
    if (onHook) onHook(*this, name);
  }
  void OnCreate() override { Hook("create"); }
  void OnEnable() override { Hook("enable"); }
  void OnDisable() override { Hook("disable"); }
  void OnStart() override { Hook("start"); }
  void OnFixedStep() override { Hook("fixed"); }
  void OnUpdate() override { Hook("update"); }
  void OnLateUpdate() override { Hook("late"); }
  void OnDestroy() override { Hook("destroy"); }
};

// Hooks only the late update; a Quiet hooks no frame phase at all.
class LateOnly : public Component {
 public:
  void OnLateUpdate() override {
    if (gLog) gLog->push_back("l.late");
  }
};
class Quiet : public Component {};
// Checked while compiling, so a wrong mask stops the build instead of failing a test run.
static_assert(FrameHooksOf<Recorder>() == kAllFrameHooks);
static_assert(FrameHooksOf<LateOnly>() == kLateUpdateHook);
static_assert(FrameHooksOf<Quiet>() == 0);

}  // namespace

// The registry death test at the end of the file depends on this registration: it registers the
// same type again and expects the program to stop.
STORYBET_REGISTER_COMPONENT(Recorder, "TestRecorder")

class WorldTest : public ::testing::Test {
 protected:
  void SetUp() override { gLog = &log; }
  void TearDown() override { gLog = nullptr; }
  Recorder* Add(Object* o, const std::string& label) {
    // The open batch holds back the creation hooks until the label is set. Without it AddComponent
    // would run create and enable at once, and they would be logged under the default label "r".
    world.BeginBatch();
    auto* r = o->AddComponent<Recorder>();
    r->label = label;
    world.EndBatch();
    return r;
  }
  std::vector<std::string> log;
  World world;
};

TEST_F(WorldTest, FrameOrderFollowsTheWrittenPhases) {
  // With the fixed step as long as the frame, each Step below runs exactly one fixed step. The
  // default gives 50 fixed steps in 60 such frames, so some frames would have none and the
  // expected list would not hold.
  world.time().fixedDeltaTime = 1.0f / 60.0f;
  Object* o = world.CreateObject("a");
  Add(o, "a");
  world.Step(1.0f / 60.0f);
  world.Step(1.0f / 60.0f);
  std::vector<std::string> expected = {"a.create", "a.enable", "a.start", "a.fixed", "a.update", "a.late",
                                       "a.fixed", "a.update", "a.late"};
  EXPECT_EQ(log, expected);
}

TEST_F(WorldTest, BatchRunsEveryCreationHookBeforeAnyStart) {
  Object* a = world.CreateObject("a");
  Object* b = world.CreateObject("b", a);
  world.BeginBatch();
  a->AddComponent<Recorder>()->label = "a";
  b->AddComponent<Recorder>()->label = "b";
  EXPECT_TRUE(log.empty()) << "nothing runs while the batch is open";
  world.EndBatch();
  // A step of 0.01 s is shorter than the default fixed step of 0.02 s, so no fixed entries are
  // expected here.
  world.Step(0.01f);
  std::vector<std::string> expected = {"a.create", "a.enable", "b.create", "b.enable", "a.start", "b.start",
                                       "a.update", "b.update", "a.late", "b.late"};
  EXPECT_EQ(log, expected);
}

TEST_F(WorldTest, InactiveObjectsWaitForFirstActivationAndSetActiveRunsHooksAtOnce) {
  Object* parent = world.CreateObject("p");
  Object* child = world.CreateObject("c", parent);
  // Deactivated before the component is added: the child's own flag stays true, yet its creation
  // hooks have to wait because an ancestor is off.
  parent->SetActive(false);
  Recorder* r = Add(child, "c");
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(child->activeSelf());
  EXPECT_FALSE(child->activeInHierarchy());
  // There is no Step between this call and the check, so create and enable must run inside
  // SetActive itself.
  parent->SetActive(true);
  EXPECT_EQ(log, (std::vector<std::string>{"c.create", "c.enable"}));
  parent->SetActive(false);
  EXPECT_EQ(log.back(), "c.disable");
  EXPECT_FALSE(r->isActiveAndEnabled());
  // The component was switched off before its first frame, so it has not started. If Step ran any
  // hook on it, the last log entry would no longer be the disable.
  world.Step(0.01f);
  EXPECT_EQ(log.back(), "c.disable") << "an inactive component gets no start and no update";
}

TEST_F(WorldTest, RefsReadEmptyFromTheDestroyCallAndHooksStop) {
  Object* o = world.CreateObject("o");
  Object* child = world.CreateObject("child", o);
  Recorder* r = Add(child, "c");
  Ref<Object> ro(o), rc(child);
  Ref<Recorder> rr(r);
  // Brings the component through its start first, so that after the clear the log can hold nothing
  // but what the destruction causes.
  world.Step(0.01f);
  log.clear();
  // Only the root is destroyed, but the child and the child's component go with it, so all three
  // Refs must read empty at once.
  world.Destroy(o);
  EXPECT_FALSE(ro);
  EXPECT_FALSE(rc);
  EXPECT_FALSE(rr);
  EXPECT_EQ(world.FindObjectByName("child"), nullptr);
  EXPECT_TRUE(log.empty()) << "hooks of a destroyed object wait for the frame's end";
  world.Step(0.01f);
  EXPECT_EQ(log, (std::vector<std::string>{"c.disable", "c.destroy"}));
  EXPECT_EQ(world.objectCount(), 0u);
}

TEST_F(WorldTest, CreatingAndDestroyingFromInsideHooksIsSafe) {
  Object* a = world.CreateObject("a");
  Object* b = world.CreateObject("b");
  Recorder* ra = Add(a, "a");
  Add(b, "b");
  int spawned = 0;
  ra->onHook = [&](Recorder& self, const char* hook) {
    // The callback runs for every hook of this component, including the disable and destroy that
    // follow from the lines below. Without this filter those would spawn further objects.
    if (std::string(hook) != "update") return;
    self.world()->Destroy(b);                  // a later component in this very phase
    self.world()->Destroy(self.object());      // itself
    Object* n = self.world()->CreateObject("new" + std::to_string(spawned++));
    n->AddComponent<Recorder>()->label = "n";  // created now, started next frame
  };
  world.Step(0.01f);
  // The object spawned in the first frame gets its start in this one. Since its spawner is gone by
  // now, the spawn count stays at 1.
  world.Step(0.01f);
  auto count = [&](const std::string& s) { return std::count(log.begin(), log.end(), s); };
  // b was added after a, so its update was still due in the phase in which a destroyed it. It must
  // be skipped there, although its destroy hook runs once.
  EXPECT_EQ(count("b.update"), 0);
  EXPECT_EQ(count("a.update"), 1);
  EXPECT_EQ(count("a.destroy"), 1);
  EXPECT_EQ(count("b.destroy"), 1);
  EXPECT_EQ(count("r.create"), 1) << "created at once, before its label was set";
  EXPECT_EQ(count("n.start"), 1);
  EXPECT_EQ(spawned, 1);
}

TEST_F(WorldTest, DestroyParentAndChildInEitherOrder) {
  for (bool childFirst : {true, false}) {
    Object* p = world.CreateObject("p");
    Object* c = world.CreateObject("c", p);
    Add(c, "c");
    // In the second round the child is already dying through its parent when it is destroyed
    // again. Its pointer is still usable because objects are kept until the end of the frame, and
    // the second call must not upset the count.
    if (childFirst) { world.Destroy(c); world.Destroy(p); }
    else { world.Destroy(p); world.Destroy(c); }
    world.Step(0.01f);
    EXPECT_EQ(world.objectCount(), 0u);
  }
}

TEST_F(WorldTest, InstantiateCopiesFieldsAndRemapsInnerReferences) {
  Object* outside = world.CreateObject("outside");
  Object* tmpl = world.CreateObject("tmpl");
  Object* inner = world.CreateObject("inner", tmpl);
  tmpl->transform().SetLocalPosition({1, 2, 0});
  Recorder* rt = Add(tmpl, "t");
  Recorder* ri = Add(inner, "i");
  // The references cover the cases apart: one to an object outside the template, one down to a
  // component on the child, and one from the child back up to the root. The first has to stay as
  // it is, while the others must move to the copies.
  rt->value = 7;
  rt->link = Ref<Object>(outside);
  rt->peer = Ref<Recorder>(ri);
  ri->link = Ref<Object>(tmpl);
  // Switched off last, after the components have been created, so the copy is expected to be
  // inactive as well.
  tmpl->SetActive(false);

  Object* parent = world.CreateObject("parent");
  parent->transform().SetPosition({10, 0, 0});
  Object* copy = world.Instantiate(*tmpl, parent);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy->GetInstanceID(), tmpl->GetInstanceID());
  EXPECT_FALSE(copy->activeSelf());
  EXPECT_EQ(copy->transform().localPosition(), (Vec3{1, 2, 0})) << "local placement kept under the new parent";
  // The parent stands at (10, 0, 0) and the kept local position is (1, 2, 0), which gives (11, 2,
  // 0) in the world.
  EXPECT_EQ(copy->transform().position(), (Vec3{11, 2, 0}));
  auto* cr = copy->GetComponent<Recorder>();
  Object* cinner = copy->Find("inner");
  // Has to be an ASSERT, because the lines below dereference both pointers.
  ASSERT_TRUE(cr && cinner);
  EXPECT_EQ(cr->value, 7);
  EXPECT_EQ(cr->link.get(), outside) << "references outside the copied tree stay";
  EXPECT_EQ(cr->peer.get(), cinner->GetComponent<Recorder>()) << "references inside point at the copies";
  EXPECT_EQ(cinner->GetComponent<Recorder>()->link.get(), copy);
}

TEST_F(WorldTest, InstanceIdsAreUniqueAndNeverReused) {
  // Objects and components go into the same set, so an object's id may not equal a component's id
  // either. Destroying and stepping in each round lets storage be released, which would expose an
  // id that came back with it.
  std::set<int> seen;
  for (int i = 0; i < 50; ++i) {
    Object* o = world.CreateObject("o");
    auto* r = o->AddComponent<Recorder>();
    EXPECT_TRUE(seen.insert(o->GetInstanceID()).second);
    EXPECT_TRUE(seen.insert(r->GetInstanceID()).second);
    world.Destroy(o);
    world.Step(0.01f);
  }
}

TEST_F(WorldTest, ParentingKeepsWorldOrLocalPlacement) {
  Object* p = world.CreateObject("p");
  p->transform().SetPosition({5, 1, 0});
  p->transform().SetRotation(90);
  // The mirrored, non-unit scale and the quarter turn make the conversion between world and local
  // values real work: a change that merely subtracted positions would pass under a plain parent
  // and fail here.
  p->transform().SetLocalScale({-2, 2, 1});
  Object* c = world.CreateObject("c");
  c->transform().SetPosition({1, 1, 0});
  c->transform().SetRotation(30);

  // With true the world placement is kept, so position, rotation and scale must read as they did
  // before, while the local values change to make up for the parent.
  c->SetParent(p, true);
  Vec3 w = c->transform().position();
  EXPECT_NEAR(w.x, 1, 1e-4);
  EXPECT_NEAR(w.y, 1, 1e-4);
  EXPECT_NEAR(c->transform().rotation(), 30, 1e-4);
  EXPECT_NEAR(c->transform().lossyScale().x, 1, 1e-4);

  c->SetParent(nullptr, true);
  EXPECT_NEAR(c->transform().position().x, 1, 1e-4);
  // The object has no parent at this point, so its local position is also its world position.
  // Reparenting with false then keeps these numbers as local ones and lets the world position
  // move.
  c->transform().SetLocalPosition({1, 0, 0});
  c->SetParent(p, false);
  EXPECT_EQ(c->transform().localPosition(), (Vec3{1, 0, 0}));
  // local x of 1 under a parent rotated 90 with x scale -2 lands 2 below the parent
  EXPECT_NEAR(c->transform().position().x, 5, 1e-4);
  EXPECT_NEAR(c->transform().position().y, -1, 1e-4);
}

TEST_F(WorldTest, SiblingOrderAndRefusedCycles) {
  Object* p = world.CreateObject("p");
  Object* a = world.CreateObject("a", p);
  Object* b = world.CreateObject("b", p);
  a->transform().SetAsLastSibling();
  EXPECT_EQ(p->GetChild(0), b);
  EXPECT_EQ(p->GetChild(1), a);
  // a is already a child of p. The call is refused without an error, and p stays a root.
  p->SetParent(a);  // would make a cycle
  EXPECT_EQ(p->parent(), nullptr);
}

TEST_F(WorldTest, FindFirstActiveComponentAndUnloadKeepsPersistentRoots) {
  Object* a = world.CreateObject("a");
  Object* b = world.CreateObject("b");
  Recorder* ra = Add(a, "a");
  Recorder* rb = Add(b, "b");
  a->SetActive(false);
  // a was created first but is inactive, so the search passes over it. Once it is active again,
  // the next search finds it before b.
  EXPECT_EQ(world.FindFirstObjectOfType<Recorder>(), rb);
  a->SetActive(true);
  EXPECT_EQ(world.FindFirstObjectOfType<Recorder>(), ra);
  world.DontDestroyOnLoad(b);
  world.UnloadScene();
  // Unloading destroys objects in the deferred way, so a frame is run to let that finish before
  // the lookups.
  world.Step(0.01f);
  EXPECT_EQ(world.FindObjectByName("a"), nullptr);
  EXPECT_EQ(world.FindObjectByName("b"), b);
}

TEST_F(WorldTest, PhaseListsAndRememberedComponentsFollowAddsAndDestroys) {
  Object* o = world.CreateObject("o");
  Object* p = world.CreateObject("p");
  o->AddComponent<Quiet>();
  EXPECT_EQ(o->GetComponent<Recorder>(), nullptr);  // remembered as none...
  Recorder* a = Add(o, "a");
  EXPECT_EQ(o->GetComponent<Recorder>(), a);  // ...until a component comes
  Recorder* a2 = Add(o, "a2");
  Add(p, "b");
  p->AddComponent<LateOnly>();
  EXPECT_EQ(o->CountComponents<Recorder>(), 2u);
  world.Step(0.01f);

  // Destroys the component alone. Its object lives on, so the remembered lookup has to move to the
  // second Recorder and not go empty.
  world.Destroy(a);
  EXPECT_EQ(o->GetComponent<Recorder>(), a2) << "a destroyed component is passed over from the call on";
  EXPECT_EQ(o->CountComponents<Recorder>(), 1u);
  log.clear();
  world.Step(0.01f);  // a still gets its final hooks; the lists are rebuilt after the flush
  Recorder* c = Add(o, "c");
  world.Step(0.01f);
  // The first step updates a2 and b without a, whose disable and destroy come at the end of that
  // frame. c gets its creation hooks when it is added and its start in the next step. It updates
  // after b although it sits on the first object: the order follows when components were added,
  // not which object holds them.
  std::vector<std::string> expected = {"a2.update", "b.update", "a2.late", "b.late", "l.late", "a.disable",
                                       "a.destroy", "c.create", "c.enable", "c.start", "a2.update", "b.update",
                                       "c.update", "a2.late", "b.late", "l.late", "c.late"};
  // The fixed steps depend on the accumulated time: only the other phases are compared.
  std::erase_if(log, [](const std::string& e) { return e.ends_with(".fixed"); });
  EXPECT_EQ(log, expected);
  EXPECT_EQ(o->GetComponent<Recorder>(), a2);
  EXPECT_EQ(o->CountComponents<Recorder>(), 2u) << "a2 and " << c->label;
  world.Destroy(o);
  EXPECT_EQ(o->GetComponent<Recorder>(), nullptr) << "a dying object's components read as gone";
}

TEST_F(WorldTest, FixedStepCountsFollowTheTimeScale) {
  struct Case { float scale; int frames; long long steps; };
  for (Case c : {Case{0, 60, 0}, Case{1, 60, 50}, Case{3, 60, 150}}) {
    // A new world for each row, so that time and step count begin at zero and no row inherits
    // left-over time from the one before.
    World w;
    w.time().SetTimeScale(c.scale);
    // Sixty frames make one second of real time. At scale 3 that is 3 s of game time, and with
    // fixed steps of 0.02 s it gives 150 steps. At scale 0 no game time passes and no step runs.
    for (int i = 0; i < c.frames; ++i) w.Step(1.0f / 60.0f);
    EXPECT_EQ(w.time().fixedStepCount, c.steps) << "time scale " << c.scale;
  }
}

// A second registration would free the first type while an index still points at it: the program
// stops at once, in release builds too (the check is no assert).
TEST(RegistryDeathTest, AComponentTypeRegisteredTwiceEndsTheProgram) {
  // In this style the child process runs the test program again from its start instead of carrying
  // on from a fork, which is the dependable way when other threads may exist.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(Registry::Instance().Register<Recorder>("TestRecorder"), "\"TestRecorder\" registered twice");
  // The same type under a new name must be refused too, so the check cannot rest on the name
  // alone.
  EXPECT_DEATH(Registry::Instance().Register<Recorder>("TestRecorderAgain"), "registered twice");
}
