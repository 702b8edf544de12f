// State-machine animator: clip lengths, restarts, parameters and transitions, update modes, and
// the property routes (interfaces, registered fields, transform, active flag, skeletons).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/anim/Animator.h"
#include "engine/anim/ColorTarget.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

// A widget that only has a registered colour field (no interface).
class PlainTint : public Component {
 public:
  // The clips animate a property named "alpha", which this type never registers. The animator is
  // expected to reach it as the alpha channel of this field.
  Color color = Color::White();
  std::string sprite = "a.png";
  template <class Self>
  static void DescribeFields(FieldList<Self>& f) {
    // The registered name is what a curve's "property" is matched against, so "sprite" here must
    // stay the same as in the clip JSON.
    f.Add("color", &PlainTint::color);
    f.Add("sprite", &PlainTint::sprite);
  }
};
// A group with an opacity through the interface.
class Fader : public Component, public AlphaTarget {
 public:
  float alpha = 1;
  // Counts the SetAlpha calls, so a test can tell how often the animator wrote and not only the
  // last value.
  int writes = 0;
  float GetAlpha() const override { return alpha; }
  void SetAlpha(float a) override { alpha = a; ++writes; }
};

// Registration runs in the initialiser of a namespace-scope constant, before the tests start,
// because the clip JSON refers to both components by these names.
const bool registered = [] {
  Registry::Instance().Register<PlainTint>("AnimatorTestPlainTint");
  Registry::Instance().Register<Fader>("AnimatorTestFader");
  return true;
}();

// Builds the controller shared by the fixture tests. "Hide" is defined twice, with lengths 0.2 and
// 0.3, to pin down which one wins. "Move" has no clip at all. "Kick" leaves by exit time alone:
// exitTime 1 means one full length of its clip, so 0.1 s and not one second.
std::shared_ptr<const AnimatorController> Popup() {
  auto j = nlohmann::json::parse(R"({
    "parameters": [ {"name": "isShow", "type": "bool"}, {"name": "velocityX", "type": "float"},
                    {"name": "kick", "type": "trigger"} ],
    "defaultState": "Hidden",
    "states": [ {"name": "Hidden", "clip": "Hidden"}, {"name": "Show", "clip": "Show"},
                {"name": "Hide", "clip": "Hide"}, {"name": "Move"}, {"name": "Kick", "clip": "Blink"} ],
    "transitions": [
      {"from": "Hidden", "to": "Show", "conditions": [{"parameter": "isShow", "mode": "if"}]},
      {"from": "Show", "to": "Hide", "conditions": [{"parameter": "isShow", "mode": "ifNot"}]},
      {"from": "Hidden", "to": "Move", "conditions": [{"parameter": "velocityX", "mode": "greater", "threshold": 0.1}]},
      {"from": "Any", "to": "Kick", "conditions": [{"parameter": "kick", "mode": "if"}]},
      {"from": "Kick", "to": "Hidden", "hasExitTime": true, "exitTime": 1}
    ],
    "clips": [
      {"name": "Hidden", "length": 0, "curves": [
        {"path": "Panel", "component": "AnimatorTestFader", "property": "alpha", "keys": [[0, 0]]}]},
      {"name": "Show", "length": 0.5, "curves": [
        {"path": "", "property": "localScale", "keys": [[0, [0.5, 0.5, 1]], [0.5, [1, 1, 1]]]},
        {"path": "Panel", "component": "AnimatorTestFader", "property": "alpha", "keys": [[0, 0], [0.5, 1]]},
        {"path": "Panel/Icon", "component": "AnimatorTestPlainTint", "property": "alpha", "keys": [[0, 0], [0.5, 1]]},
        {"path": "Panel/Icon", "component": "AnimatorTestPlainTint", "property": "sprite",
         "keys": [[0, "a.png"], [0.25, "b.png"]]},
        {"path": "Badge", "property": "active", "keys": [[0, false], [0.25, true]]}]},
      {"name": "Hide", "length": 0.2, "curves": [
        {"path": "Panel", "component": "AnimatorTestFader", "property": "alpha", "keys": [[0, 1], [0.2, 0]]}]},
      {"name": "Hide", "length": 0.3, "curves": [
        {"path": "Panel", "component": "AnimatorTestFader", "property": "alpha", "keys": [[0, 1], [0.3, 0]]}]},
      {"name": "Blink", "length": 0.1, "events": [{"time": 0.05, "name": "Blinked"}]}
    ]
  })");
  std::string error;
  auto c = AnimatorController::FromJson(j, "Popup", error);
  // A failed parse is reported with its reason but does not stop here, so the caller then receives
  // a null controller.
  EXPECT_TRUE(c) << error;
  return c;
}

class AnimatorWorld : public ::testing::Test {
 protected:
  // The object names and nesting must match the curve paths, which start at the animator's own
  // object: "Panel", "Panel/Icon", "Badge", and the empty path for the root itself. The controller
  // is set last, when the targets exist, and that already enters the default state "Hidden".
  void SetUp() override {
    root = world.CreateObject("Popup");
    Object* panel = world.CreateObject("Panel", root);
    fader = panel->AddComponent<Fader>();
    tint = world.CreateObject("Icon", panel)->AddComponent<PlainTint>();
    badge = world.CreateObject("Badge", root);
    animator = root->AddComponent<Animator>();
    animator->SetController(Popup());
  }
  // Owns the objects and components that the pointers below refer to. Each test gets a new
  // fixture, so no state carries over.
  World world;
  Object* root = nullptr;
  Object* badge = nullptr;
  Fader* fader = nullptr;
  PlainTint* tint = nullptr;
  Animator* animator = nullptr;
};

}  // namespace

TEST_F(AnimatorWorld, ClipLengthIsTheLastClipOfTheName) {
  EXPECT_FLOAT_EQ(animator->GetClipLength("Show"), 0.5f);
  // Two clips carry this name; 0.3 is the length of the later one, 0.2 that of the first.
  EXPECT_FLOAT_EQ(animator->GetClipLength("Hide"), 0.3f);
  EXPECT_FLOAT_EQ(animator->GetClipLength("Nothing"), 0.0f);
  Animator* bare = world.CreateObject("Bare")->AddComponent<Animator>();
  EXPECT_FLOAT_EQ(bare->GetClipLength("Show"), 0.0f);
  bare->Play("Show");  // no controller: logs, no crash
}

TEST_F(AnimatorWorld, PlayRestartsAndAppliesTheFirstPoseAtOnce) {
  animator->SetBool("isShow", true);  // else Show would hand over to Hide at once
  animator->Play("Show");
  EXPECT_EQ(animator->currentStateName(), "Show");
  EXPECT_FLOAT_EQ(fader->alpha, 0.0f);
  EXPECT_FALSE(badge->activeSelf());
  // 0.3 s into a 0.5 s clip is 60 percent of the way: alpha is 0.6 and scale is 0.5 + 0.5 * 0.6 =
  // 0.8. Sprite and active flag cannot be blended, so they hold the value of the last key passed,
  // the one at 0.25 s.
  animator->Update(0.3f);
  EXPECT_NEAR(fader->alpha, 0.6f, 1e-5f);
  EXPECT_NEAR(root->transform().localScale().x, 0.8f, 1e-5f);
  EXPECT_NEAR(tint->color.a, 0.6f, 1e-5f);  // alpha through the registered colour field
  EXPECT_EQ(tint->sprite, "b.png");
  EXPECT_TRUE(badge->activeSelf());
  animator->Play("Show");  // already playing: from the start again
  EXPECT_FLOAT_EQ(animator->stateTime(), 0.0f);
  EXPECT_FLOAT_EQ(fader->alpha, 0.0f);
  EXPECT_EQ(tint->sprite, "a.png");
  animator->Update(1.0f);  // a one-shot clip holds its last pose
  EXPECT_FLOAT_EQ(fader->alpha, 1.0f);
  EXPECT_EQ(animator->currentStateName(), "Show");
}

TEST_F(AnimatorWorld, ACurveFollowsItsTargetWhenTheTargetIsReplaced) {
  animator->SetBool("isShow", true);
  animator->Play("Show");
  animator->Update(0.1f);
  // The panel goes; a new one of the same name takes its place (a pool refilled, say).
  world.Destroy(fader->object());
  // A step of zero length adds no clip time. The clip stays at 0.1 s, so the next update reaches
  // 0.2 s and alpha 0.2 / 0.5 = 0.4.
  world.Step(0.0f);
  Object* panel = world.CreateObject("Panel", root);
  Fader* fresh = panel->AddComponent<Fader>();
  animator->Update(0.1f);
  EXPECT_NEAR(fresh->alpha, 0.4f, 1e-5f) << "looked up again once the old target was gone";
  animator->Update(0.1f);
  EXPECT_NEAR(fresh->alpha, 0.6f, 1e-5f);
  // One write for each of the two updates since the replacement, so the curve is bound to the new
  // component once and not twice.
  EXPECT_EQ(fresh->writes, 2);
}

TEST_F(AnimatorWorld, ParametersDriveTransitions) {
  EXPECT_EQ(animator->currentStateName(), "Hidden");
  animator->Update(0.1f);
  EXPECT_EQ(animator->currentStateName(), "Hidden");
  animator->SetBool("isShow", true);
  EXPECT_TRUE(animator->GetBool("isShow"));
  animator->Update(0.1f);
  EXPECT_EQ(animator->currentStateName(), "Show");
  animator->SetBool("isShow", false);
  animator->Update(0.1f);
  EXPECT_EQ(animator->currentStateName(), "Hide");

  // Hide has no transition of its own back to Hidden, so the test goes there by hand. isShow is
  // false by now, which leaves velocityX as the only parameter that can move it on.
  animator->Play("Hidden");
  // Below the 0.1 threshold, so the state must hold; 0.5 further down is above it.
  animator->SetFloat("velocityX", 0.05f);
  animator->Update(0.1f);
  EXPECT_EQ(animator->currentStateName(), "Hidden");
  animator->SetFloat("velocityX", 0.5f);
  animator->Update(0.1f);
  EXPECT_EQ(animator->currentStateName(), "Move");

  // A trigger fires one transition and is used up; the exit-time transition then returns.
  int blinks = 0;
  animator->OnClipEvent([&](const std::string& name) { blinks += name == "Blinked"; });
  animator->SetTrigger("kick");
  animator->Update(0.01f);
  EXPECT_EQ(animator->currentStateName(), "Kick");
  // Takes Kick past its event at 0.05 s but not to the end of the 0.1 s clip, so the event fires
  // while the state stays.
  animator->Update(0.06f);
  EXPECT_EQ(blinks, 1);
  // Must be reset before Kick ends. At 0.5 it would still satisfy the transition from Hidden to
  // Move, and the checks below would not find Hidden.
  animator->SetFloat("velocityX", 0);
  animator->Update(0.06f);
  EXPECT_EQ(animator->currentStateName(), "Hidden");
  // One more update shows that the trigger is spent: were it still set, the transition from "Any"
  // would enter Kick again.
  animator->Update(0.1f);
  EXPECT_EQ(animator->currentStateName(), "Hidden");

  animator->SetBool("noSuchParameter", true);  // logs, changes nothing
  EXPECT_FALSE(animator->GetBool("noSuchParameter"));
}

TEST_F(AnimatorWorld, UnscaledAnimatorsRunAtTimeScaleZero) {
  // A second popup with just a Panel. The clip's curves for Icon and Badge find no target here,
  // and the alpha curve must work all the same.
  Object* other = world.CreateObject("Other");
  Object* otherPanel = world.CreateObject("Panel", other);
  Fader* otherFader = otherPanel->AddComponent<Fader>();
  Animator* scaled = other->AddComponent<Animator>();
  scaled->SetController(Popup());
  animator->SetUpdateMode(AnimatorUpdateMode::UnscaledTime);
  animator->SetBool("isShow", true);
  scaled->SetBool("isShow", true);
  animator->Play("Show");
  scaled->Play("Show");
  world.time().SetTimeScale(0);
  // Only the unscaled animator advances: 0.25 s of 0.5 s gives alpha 0.5, while the scaled one
  // stays on its first key.
  world.Step(0.25f);
  EXPECT_NEAR(fader->alpha, 0.5f, 1e-5f);
  EXPECT_FLOAT_EQ(otherFader->alpha, 0.0f);
  world.time().SetTimeScale(1);
  world.Step(0.25f);
  EXPECT_NEAR(otherFader->alpha, 0.5f, 1e-5f);
}

TEST_F(AnimatorWorld, ReenablingReturnsToTheDefaultState) {
  animator->Play("Show");
  animator->Update(0.5f);
  // Neither Show nor Hide leads back to Hidden without the kick trigger, so finding Hidden
  // afterwards can only come from switching the object off and on. No update runs in between, so
  // the pose must be applied on enabling.
  root->SetActive(false);
  root->SetActive(true);
  EXPECT_EQ(animator->currentStateName(), "Hidden");
  EXPECT_FLOAT_EQ(fader->alpha, 0.0f);
}

TEST(AnimatorSkeleton, AStateDrivesItsSkeleton) {
  auto skel = nlohmann::json::parse(R"({"bones": [{"name": "root"}],
    "animations": {"Idle": {"duration": 1}, "Run": {"duration": 0.5}, "Dead": {"duration": 1}}})");
  std::string error;
  // Stored under a name so that the component can find it through skeletonName. The cache outlives
  // this test's world, hence the ClearCache at the end.
  SkeletonData::Provide("AnimatorFigure", SkeletonData::FromJson(skel, "AnimatorFigure", error));
  // There is no "defaultState" here; the test expects the first listed state, Idle, to take that
  // role.
  auto ctrlJson = nlohmann::json::parse(R"({
    "parameters": [{"name": "isDead", "type": "bool"}, {"name": "velocityX", "type": "float"}],
    "states": [{"name": "Idle", "clip": "Idle"}, {"name": "Run", "clip": "Run"}, {"name": "Dead", "clip": "Dead"}],
    "transitions": [
      {"from": "Any", "to": "Dead", "conditions": [{"parameter": "isDead", "mode": "if"}]},
      {"from": "Idle", "to": "Run", "conditions": [{"parameter": "velocityX", "mode": "greater", "threshold": 0.1}]}],
    "clips": [{"name": "Idle", "skeleton": {"animation": "Idle"}}, {"name": "Run", "skeleton": {"animation": "Run"}},
              {"name": "Dead", "skeleton": {"animation": "Dead", "loop": false}}]})");
  World world;
  Object* o = world.CreateObject("Figure");
  auto* s = o->AddComponent<SkeletonAnimation>();
  s->skeletonName = "AnimatorFigure";
  auto* a = o->AddComponent<Animator>();
  a->SetController(AnimatorController::FromJson(ctrlJson, "Figure", error));
  // Read before any step: setting the controller must already have started the default state's
  // animation on track 0.
  EXPECT_EQ(s->state().GetCurrent(0).animationName(), "Idle");
  a->SetFloat("velocityX", 1);
  world.Step(1.0f / 60);
  EXPECT_EQ(s->state().GetCurrent(0).animationName(), "Run");
  a->SetBool("isDead", true);
  world.Step(1.0f / 60);
  world.Step(1.0f / 60);  // "Any" does not re-enter the state it is in
  EXPECT_EQ(s->state().GetCurrent(0).animationName(), "Dead");
  // Two steps add up to about 0.033 s. Entering Dead again on the second step would restart the
  // track and leave at most about 0.017 s, below this limit.
  EXPECT_GT(s->state().GetCurrent(0).trackTime(), 0.02f);
  SkeletonData::ClearCache();
}

TEST(AnimatorData, BrokenControllersAreRejectedWithAReason) {
  // Each case is well-formed JSON with one mistake in its content, since parse itself throws on
  // bad syntax. The needle is a part of the expected message, so the rest of the wording may
  // change freely.
  struct Case {
    const char* json;
    const char* needle;
  };
  const Case cases[] = {
      {R"({"states": [{"name": "A", "clip": "Nope"}]})", "unknown clip"},
      {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "B", "hasExitTime": true}]})", "unknown state"},
      {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A",
          "conditions": [{"parameter": "x"}]}]})", "unknown parameter"},
      {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A"}]})", "conditions or an exit time"},
      {R"({"clips": [{"name": "C", "curves": [{"property": "alpha", "keys": [[0, 1], [1, "x"]]}]}]})", "mix value kinds"},
  };
  for (const Case& c : cases) {
    // Declared inside the loop so that a message left by one case cannot satisfy the next.
    std::string error;
    EXPECT_FALSE(AnimatorController::FromJson(nlohmann::json::parse(c.json), "Bad", error)) << c.json;
    EXPECT_NE(error.find(c.needle), std::string::npos) << error;
  }
}

TEST(AnimatorData, ShippedControllersLoad) {
  namespace fs = std::filesystem;
  fs::path dir = fs::path(STORYBET_SOURCE_ASSETS) / "animators";
  int count = 0;
  // With an error code the iterator does not throw on a missing directory but yields nothing; the
  // count check at the end then fails the test.
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec)) {
    if (e.path().extension() != ".json") continue;
    std::ifstream in(e.path());
    // The last argument turns exceptions off, so a syntax error comes back as a discarded value
    // and can be reported with its path.
    auto j = nlohmann::json::parse(in, nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << e.path();
    std::string error;
    EXPECT_TRUE(AnimatorController::FromJson(j, e.path().stem().string(), error)) << error;
    ++count;
  }
  // Without this, an empty or wrong directory would pass with nothing checked.
  EXPECT_GT(count, 0);
}

TEST(AnimatorData, FlatAndNestedVectorKeysAgree) {
  // Wraps a key list in the smallest controller that loads, so the two results differ only in how
  // the keys are written.
  auto make = [](const char* keys) {
    std::string text = std::string(R"({"states": [{"name": "S", "clip": "C"}], "clips": [{"name": "C", "curves": [
        {"property": "localScale", "keys": )") + keys + "}]}]}";
    std::string error;
    auto c = AnimatorController::FromJson(nlohmann::json::parse(text), "K", error);
    EXPECT_TRUE(c) << error;
    return c;
  };
  auto nested = make(R"([[0, [0.5, 0.25, 1]], [1, [1, 1, 1], "smooth"]])");
  // In the flat form the first number is the time, the next three are the vector and a curve name
  // may follow: the second key is time 1, value (1, 1, 1), smooth.
  auto flat = make(R"([[0, 0.5, 0.25, 1], [1, 1, 1, 1, "smooth"]])");
  // These references point into the controllers, so nested and flat must stay alive while they are
  // used.
  const ClipKey& a = nested->clips()[0].curves[0].keys[0];
  const ClipKey& b = flat->clips()[0].curves[0].keys[0];
  EXPECT_EQ(a.values, b.values);
  EXPECT_EQ(nested->clips()[0].curves[0].keys[1].curve, CurveType::Smooth);
  EXPECT_EQ(flat->clips()[0].curves[0].keys[1].curve, CurveType::Smooth);
  // The clip gives no "length", so it is taken from its last key, at time 1.
  EXPECT_FLOAT_EQ(flat->GetClipLength("C"), 1.0f);
}
