// The contact relays with real physics contacts (each tagged object reported once, whatever the
// mix of trigger and solid contacts, and the rock only while armed), and the per-frame scene
// helpers: the rope between two points, the line through its active points, the background piece
// that keeps its offset from the camera.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "game/actors/BGObjectsFollowCamera.h"
#include "game/actors/LineRenderAddPoints.h"
#include "game/actors/ObjectCollison.h"
#include "game/actors/RockAttack.h"
#include "game/actors/RopeLineScript.h"

using engine::Object;
using engine::Vec3;

namespace {

constexpr float kDt = 0.02f;  // one physics step per frame

/// Counts the contact hooks its object gets, to show a contact really happened.
class HookCount : public engine::Component {
 public:
  // One counter serves both hooks, so a pair that touches through a trigger box and a solid box in
  // the same step adds 2. That is how a test can tell two contacts arrived while the relay
  // reported only one.
  int enters = 0;
  void OnTriggerEnter2D(const engine::Collision2D&) override { ++enters; }
  void OnCollisionEnter2D(const engine::Collision2D&) override { ++enters; }
};

void ExpectNear(Vec3 a, Vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

}  // namespace

// Each test gets a fresh world. Tests that loop over cases share it between cases, so they call
// UnloadScene first to keep the last case's objects out of the next one's contacts.
class RelayTest : public ::testing::Test {
 protected:
  void Steps(int n) {
    for (int i = 0; i < n; ++i) world.Step(kDt);
  }
  // Read inside a callback and again outside it, this tells in which physics step the callback
  // ran.
  long long stepCount() { return world.System<engine::PhysicsWorld>().stepCount(); }

  /// A weightless body (or a static object) with a solid and/or a trigger box of `size`.
  Object* Body(const std::string& name, Vec3 at, bool solid, bool trigger, const std::string& tag = "",
               bool dynamic = true, engine::Vec2 size = {1, 1}) {
    Object* o = world.CreateObject(name);
    o->SetTag(tag);
    o->transform().SetPosition(at);
    world.BeginBatch();
    // Without gravity a body doesn't fall between steps, so the overlaps follow from the positions
    // the test sets. Objects made with `dynamic` false get colliders but no Rigidbody2D.
    if (dynamic) o->AddComponent<engine::Rigidbody2D>()->SetGravityScale(0);
    if (solid) o->AddComponent<engine::BoxCollider2D>()->SetSize(size);
    if (trigger) {
      auto* t = o->AddComponent<engine::BoxCollider2D>();
      t->SetSize(size);
      t->SetIsTrigger(true);
    }
    world.EndBatch();
    return o;
  }

  engine::World world;
};

// ------------------------------------------------------------------ ObjectCollison

TEST_F(RelayTest, ThrownPropReportsEachTaggedObjectOnceWhateverTheContactKind) {
  struct Case {
    const char* name;
    bool solid, trigger;  // the prop's colliders
    // The man has one solid box, so each box of the prop makes one pair with him: the prop with
    // both kinds gets a trigger hook and a collision hook, 2 in all.
    int hooks;            // contact hooks the prop gets on first touching the man
  };
  const Case cases[] = {
      {"solid contact only", true, false, 1},
      {"trigger contact only", false, true, 1},
      {"trigger and solid in the same step", true, true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    world.UnloadScene();
    Object* man = Body("man", {0, 0, 0}, true, false, "CanCollion", false, {1, 2});
    // The man's box spans x -0.5 to 0.5 and the chair's 0.3 to 1.3, an overlap of 0.2, so the
    // first step already has a contact to deliver.
    Object* chair = Body("chair", {0.8f, 0, 0}, c.solid, c.trigger);  // overlapping from the start
    auto* hooks = chair->AddComponent<HookCount>();
    auto* relay = chair->AddComponent<ObjectCollison>();
    std::vector<Object*> reported;
    relay->callCollion = [&](Object* o) { reported.push_back(o); };

    Steps(1);
    EXPECT_EQ(hooks->enters, c.hooks);
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0], man);
    // The list holds instance ids, not pointers, and the id must be there once even when two
    // contacts came in.
    EXPECT_EQ(relay->listCollioned, std::vector<int>{man->GetInstanceID()});

    // Leaves and comes back: the list remembers him.
    chair->transform().SetPosition({10, 0, 0});
    Steps(2);
    chair->transform().SetPosition({0.8f, 0, 0});
    Steps(2);
    // Without this check the next two would prove nothing: an unchanged report count only matters
    // if the man was really touched a second time.
    EXPECT_GT(hooks->enters, c.hooks) << "the contact began again";
    EXPECT_EQ(reported.size(), 1u);
    EXPECT_EQ(relay->listCollioned.size(), 1u);
  }
}

TEST_F(RelayTest, ThrownPropIgnoresUntaggedObjectsAndCopesWithoutOrWithADestructiveHandler) {
  Body("wall", {0, 0, 0}, true, false, "Untagged", false);
  // His box starts at x 2.5 while the chair's ends at 1.3, so in the first step the chair can
  // touch only the wall.
  Object* man = Body("man", {3, 0, 0}, true, false, "CanCollion", false);
  Object* chair = Body("chair", {0.8f, 0, 0}, true, true);
  auto* relay = chair->AddComponent<ObjectCollison>();
  Steps(1);
  EXPECT_TRUE(relay->listCollioned.empty()) << "the wall is not tagged";

  // No handler: the man is still recorded.
  chair->transform().SetPosition({2.2f, 0, 0});
  // The chair now spans 1.7 to 2.7 and overlaps the man by 0.2, clear of the wall. No callback has
  // been set yet, so recording the id must not depend on having one.
  Steps(1);
  EXPECT_EQ(relay->listCollioned, std::vector<int>{man->GetInstanceID()});

  // A handler that destroys the prop while its trigger and solid contacts are both being delivered.
  Object* man2 = Body("man2", {6, 0, 0}, true, false, "CanCollion", false);
  // A second call would mean that the other contact of the same pair still reached the relay after
  // the handler had destroyed its object. From here on the test uses neither `chair` nor `relay`.
  int calls = 0;
  relay->callCollion = [&](Object* o) {
    ++calls;
    EXPECT_EQ(o, man2);
    world.Destroy(chair);
  };
  // The chair spans 4.7 to 5.7: it overlaps man2, whose box starts at 5.5, and is clear of the
  // first man, whose box ends at 3.5.
  chair->transform().SetPosition({5.2f, 0, 0});
  Steps(3);
  EXPECT_EQ(calls, 1);
}

// ------------------------------------------------------------------ RockAttack

TEST_F(RelayTest, RockReportsTaggedObjectsInsideOnlyWhileArmedAndNeverTwice) {
  // The trigger spans -1 to 1 on both axes, so the wolf (x 0 to 1) and the tree (x -1.1 to -0.1)
  // are both in it from the first step. Only the tag tells them apart.
  Object* rock = Body("rock", {0, 0, 0}, false, true, "", true, {2, 2});
  rock->GetComponent<engine::Rigidbody2D>()->SetBodyType(engine::RigidbodyType2D::Kinematic);
  auto* relay = rock->AddComponent<RockAttack>();
  int calls = 0;
  std::vector<long long> steps;
  relay->callAttack = [&] {
    ++calls;
    steps.push_back(stepCount());
  };
  Object* wolf = Body("wolf", {0.5f, 0, 0}, true, false, "RockCanAttack");
  Body("tree", {-0.6f, 0, 0}, true, false, "Untagged");

  // These steps use up the wolf's enter contact while the rock is unarmed. The report after arming
  // must therefore come from the wolf staying inside, not from entering.
  Steps(3);
  EXPECT_EQ(calls, 0) << "not armed yet";

  relay->canAttack = true;
  const long long armedAt = stepCount();
  Steps(1);
  ASSERT_EQ(calls, 1) << "the wolf, still inside, on the next step";
  // The step counter has already advanced when the callback runs, so the first step after arming
  // reads as armedAt + 1.
  EXPECT_EQ(steps[0], armedAt + 1);
  EXPECT_EQ(relay->listIdObjectAttacked, std::vector<int>{wolf->GetInstanceID()});
  Steps(3);
  EXPECT_EQ(calls, 1) << "staying inside does not report again";

  // Disarming must not clear the list of ids, or the wolf, which has never left, would be reported
  // again on re-arming.
  relay->canAttack = false;
  Steps(2);
  relay->canAttack = true;
  Steps(2);
  EXPECT_EQ(calls, 1) << "re-arming does not report the wolf twice";

  // Armed, a new tagged object is hit in the very step it enters.
  Object* boar = Body("boar", {10, 0, 0}, true, false, "RockCanAttack");
  // The boar spends this step far outside the trigger, so the move that follows is a real entry. A
  // report made too early would fail the check of steps[1] below.
  Steps(1);
  boar->transform().SetPosition({0, 0.5f, 0});
  const long long before = stepCount();
  Steps(1);
  ASSERT_EQ(calls, 2);
  EXPECT_EQ(steps[1], before + 1);
  EXPECT_EQ(relay->listIdObjectAttacked, (std::vector<int>{wolf->GetInstanceID(), boar->GetInstanceID()}));
}

// ------------------------------------------------------------------ RopeLineScript

TEST_F(RelayTest, RopeStretchesFromStartToEndAndFollowsThePoints) {
  struct Case {
    const char* name;
    Vec3 start, end;
    float scaleX;
    bool parentScaled;  // else the rope itself is scaled
    Vec3 position;
    // Degrees, counter-clockwise from the x axis: from (1, 1) to (4, 5) the offset is (3, 4),
    // which gives a length of 5 and an angle of 53.1301.
    float rotation;
    // The sprite's own width, before scaling: a distance of 5 under a scale of 2 needs 2.5. A
    // scale of 0 is taken as 1, which avoids a division by zero, and a distance of 0 gives
    // kMinWidth.
    float width;
  };
  const Case cases[] = {
      {"3-4-5", {1, 1, 0}, {4, 5, 0}, 1, true, {1, 1, 0}, 53.1301f, 5},
      {"scaled 2: the sprite is half as wide", {0, 0, 0}, {-5, 0, 0}, 2, true, {0, 0, 0}, 180, 2.5f},
      {"scale 0 counts as 1", {0, 0, 0}, {0, 2, 0}, 0, false, {0, 0, 0}, 90, 2},
      {"coinciding points", {2, 2, 0}, {2, 2, 0}, 1, true, {2, 2, 0}, 0, RopeLineScript::kMinWidth},
      {"z plays no part in the distance", {0, 0, 0}, {3, 0, 7}, 1, true, {0, 0, 0}, 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    world.UnloadScene();
    Object* a = world.CreateObject("a");
    a->transform().SetPosition(c.start);
    Object* b = world.CreateObject("b");
    b->transform().SetPosition(c.end);
    Object* parent = world.CreateObject("holder");
    Object* rope = world.CreateObject("rope", parent);
    // The world scale is what counts, wherever it comes from.
    (c.parentScaled ? parent : rope)->transform().SetLocalScale({c.scaleX, 1, 1});
    auto* sprite = rope->AddComponent<engine::SpriteRenderer>();
    sprite->drawMode = engine::SpriteDrawMode::Tiled;
    sprite->size = {1, 0.25f};
    auto* script = rope->AddComponent<RopeLineScript>();
    script->pointStart = a;
    script->pointEnd = b;
    script->ropeLine = sprite;
    Steps(1);
    ExpectNear(rope->transform().position(), c.position);
    // The remainder brings the difference into -180 to 180, so equal directions written
    // differently pass: -180 against 180 differs by -360, which becomes 0.
    const float turn = std::remainder(rope->transform().rotation() - c.rotation, 360.0f);
    EXPECT_NEAR(turn, 0, 1e-3f);
    EXPECT_NEAR(sprite->size.x, c.width, 1e-4f);
    EXPECT_FLOAT_EQ(sprite->size.y, 0.25f) << "the height is kept";
  }

  // Follows moving points; stops touching the rope once a point is gone.
  world.UnloadScene();
  Object* a = world.CreateObject("a");
  Object* b = world.CreateObject("b");
  b->transform().SetPosition({1, 0, 0});
  Object* rope = world.CreateObject("rope");
  auto* sprite = rope->AddComponent<engine::SpriteRenderer>();
  auto* script = rope->AddComponent<RopeLineScript>();
  script->pointStart = a;
  script->pointEnd = b;
  script->ropeLine = sprite;
  Steps(1);
  a->transform().SetPosition({0, 1, 0});
  b->transform().SetPosition({0, 4, 0});
  Steps(1);
  ExpectNear(rope->transform().position(), {0, 1, 0});
  EXPECT_NEAR(rope->transform().rotation(), 90, 1e-3f);
  EXPECT_NEAR(sprite->size.x, 3, 1e-4f);
  world.Destroy(b);
  // The surviving point moves away on purpose. A rope that still followed it would jump to (5, 5),
  // while the checks expect the last placement made with both points alive.
  a->transform().SetPosition({5, 5, 0});
  Steps(2);
  ExpectNear(rope->transform().position(), {0, 1, 0});
  EXPECT_NEAR(sprite->size.x, 3, 1e-4f);
}

// ------------------------------------------------------------------ LineRenderAddPoints

TEST_F(RelayTest, LineRunsThroughItsActivePointsInOrder) {
  Object* holder = world.CreateObject("holder");
  holder->transform().SetPosition({10, 0, 0});
  std::vector<Object*> pts;
  for (int i = 0; i < 4; ++i) {
    Object* p = world.CreateObject("p" + std::to_string(i), holder);
    // With the holder at x 10, point i lies at (10 + i, i * i) in the world. Local positions
    // copied by mistake would be off by 10.
    p->transform().SetLocalPosition({float(i), float(i * i), 0});
    pts.push_back(p);
  }
  Object* lineObject = world.CreateObject("line");
  auto* line = lineObject->AddComponent<engine::LineRenderer>();
  auto* feeder = lineObject->AddComponent<LineRenderAddPoints>();
  for (Object* p : pts) feeder->points.emplace_back(p);
  feeder->lineRenderer = line;

  Steps(1);
  EXPECT_EQ(line->points, (std::vector<Vec3>{{10, 0, 0}, {11, 1, 0}, {12, 4, 0}, {13, 9, 0}})) << "world positions";

  pts[1]->SetActive(false);
  pts[3]->transform().SetLocalPosition({3, 0, 0});
  Steps(1);
  EXPECT_EQ(line->points, (std::vector<Vec3>{{10, 0, 0}, {12, 4, 0}, {13, 0, 0}}));
  EXPECT_EQ(feeder->pointPosition, line->points);

  pts[1]->SetActive(true);
  // The test leaves the destroyed point's entry in `points`, so the feeder has to pass over it and
  // keep the order of the rest.
  world.Destroy(pts[2]);
  Steps(1);
  EXPECT_EQ(line->points, (std::vector<Vec3>{{10, 0, 0}, {11, 1, 0}, {13, 0, 0}})) << "a destroyed point is skipped";

  // The points' own active flags stay set; they are inactive only through their parent. The feeder
  // must go by the state in the hierarchy, and must empty the line rather than leave the old
  // points.
  holder->SetActive(false);
  Steps(1);
  EXPECT_TRUE(line->points.empty()) << "no active point left";

  // Only the renderer component goes; the feeder stays on the same object. Three points are active
  // again, so an empty pointPosition shows that nothing is collected without a renderer.
  world.Destroy(line);
  holder->SetActive(true);
  Steps(2);  // no renderer left to feed
  EXPECT_TRUE(feeder->pointPosition.empty());
}

// ------------------------------------------------------------------ BGObjectsFollowCamera

TEST_F(RelayTest, BackgroundKeepsItsStartingOffsetFromTheCamera) {
  struct Case {
    const char* name;
    // When false, no camera exists as the component is added, so the offset has to be measured
    // later, once there is one.
    bool cameraFirst;
    Vec3 cameraStart;
  };
  const Case cases[] = {
      {"camera at the origin", true, {0, 0, -10}},
      {"camera starting elsewhere", true, {4, -1, -10}},
      {"camera made after the piece", false, {4, -1, -10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    world.UnloadScene();
    engine::Camera* cam = nullptr;
    auto makeCamera = [&] {
      cam = engine::Camera::CreateMain(world);
      cam->transform().SetPosition(c.cameraStart);
    };
    if (c.cameraFirst) makeCamera();
    Object* bg = world.CreateObject("bg");
    // The piece starts at z 5 (-10 + 15), yet z 0 is expected after one step: only x and y keep an
    // offset from the camera, here 2 and 3.
    bg->transform().SetPosition(c.cameraStart + Vec3{2, 3, 0} + Vec3{0, 0, 15});
    auto* follow = bg->AddComponent<BGObjectsFollowCamera>();
    if (!c.cameraFirst) makeCamera();

    Steps(1);
    EXPECT_FLOAT_EQ(follow->spaceWidth, 2);
    EXPECT_FLOAT_EQ(follow->spaceHeight, 3);
    ExpectNear(bg->transform().position(), {c.cameraStart.x + 2, c.cameraStart.y + 3, 0});

    cam->transform().SetPosition({-7, 8, -10});
    Steps(1);
    // The camera's new place plus the stored offset: -7 + 2 = -5 and 8 + 3 = 11.
    ExpectNear(bg->transform().position(), {-5, 11, 0});

    world.Destroy(cam->object());
    Steps(2);  // stays put once the camera is gone
    ExpectNear(bg->transform().position(), {-5, 11, 0});
  }
}
