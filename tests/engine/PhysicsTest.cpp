// 2-D physics: bodies, colliders, transform sync, contact events, joints, queries, determinism.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Layers.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CapsuleCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/DistanceJoint2D.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/physics/FixedJoint2D.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/WheelJoint2D.h"

using namespace engine;

namespace {

// One World::Step of this length runs one physics step, so step counts below turn into time at 50
// to the second.
constexpr float kDt = 0.02f;

/// Logs every contact hook as "label:Kind:other".
class ContactLog : public Component {
 public:
  // Not owned. It may stay null when only onEvent or the stored collisions are of interest, as for
  // the relay in RunScene.
  std::vector<std::string>* log = nullptr;
  std::string label;
  std::function<void(ContactLog&, const std::string&, const Collision2D&)> onEvent;
  // Whole copies, so a test can look at a collision after the other object is gone and check which
  // parts of it remain.
  std::vector<Collision2D> seen;
  std::vector<long long> steps;  // the physics step of each event

  void OnCollisionEnter2D(const Collision2D& c) override { Rec("CollisionEnter", c); }
  void OnCollisionStay2D(const Collision2D& c) override { Rec("CollisionStay", c); }
  void OnCollisionExit2D(const Collision2D& c) override { Rec("CollisionExit", c); }
  void OnTriggerEnter2D(const Collision2D& c) override { Rec("TriggerEnter", c); }
  void OnTriggerStay2D(const Collision2D& c) override { Rec("TriggerStay", c); }
  void OnTriggerExit2D(const Collision2D& c) override { Rec("TriggerExit", c); }

 private:
  // The hook comes last because it may destroy this component's object or change its body. The log
  // entry, the copy and the step number are recorded by then.
  void Rec(const std::string& kind, const Collision2D& c) {
    if (log) log->push_back(label + ":" + kind + ":" + c.otherName);
    seen.push_back(c);
    steps.push_back(world()->System<PhysicsWorld>().stepCount());
    if (onEvent) onEvent(*this, kind, c);
  }
};

/// Moves its transform by a fixed amount every frame, as a tween would.
class Mover : public Component {
 public:
  Vec2 perFrame{};
  float degreesPerFrame = 0;
  void OnUpdate() override {
    transform().Translate(Vec3(perFrame));
    transform().SetRotation(transform().rotation() + degreesPerFrame);
  }
};

/// Collapses runs of the same entry, so "Enter, Stay x N, Exit" reads as three entries.
std::vector<std::string> Runs(const std::vector<std::string>& log, const std::string& prefix) {
  std::vector<std::string> out;
  // The prefix test comes before the comparison, so entries of the other side in between do not
  // split a run: a:Stay, b:Stay, a:Stay with prefix "a:" gives one a:Stay.
  for (auto& s : log)
    if (s.rfind(prefix, 0) == 0 && (out.empty() || out.back() != s)) out.push_back(s);
  return out;
}

long Count(const std::vector<std::string>& log, const std::string& entry) {
  return std::count(log.begin(), log.end(), entry);
}

class PhysicsTest : public ::testing::Test {
 protected:
  // The layer matrix and the trigger setting are static, not part of the world, so a change would
  // carry over into the next test.
  void TearDown() override {
    Physics2D::ResetLayerCollisionMatrix();
    Physics2D::SetQueriesHitTriggers(true);
  }

  void Steps(int n) {
    for (int i = 0; i < n; ++i) world.Step(kDt);
  }
  PhysicsWorld& physics() { return world.System<PhysicsWorld>(); }

  /// A box collider object, with a body of `type` when given.
  Object* Box(const std::string& name, Vec2 pos, Vec2 size, std::optional<RigidbodyType2D> type = std::nullopt,
              bool trigger = false, Object* parent = nullptr) {
    Object* o = world.CreateObject(name, parent);
    // The position is in world space even with a parent. Without a type the object gets no body of
    // its own, so its collider is static or belongs to a body further up, such as the parent's.
    o->transform().SetPosition(Vec3(pos));
    world.BeginBatch();
    auto* box = o->AddComponent<BoxCollider2D>();
    box->SetSize(size);
    box->SetIsTrigger(trigger);
    if (type) o->AddComponent<Rigidbody2D>()->SetBodyType(*type);
    world.EndBatch();
    return o;
  }
  Object* Ground() { return Box("ground", {0, 0}, {20, 1}); }  // top face at y = 0.5
  ContactLog* Log(Object* o, const std::string& label) {
    auto* l = o->AddComponent<ContactLog>();
    l->log = &log;
    l->label = label;
    return l;
  }
  // Returns null for an object made without a body type.
  static Rigidbody2D* Body(Object* o) { return o->GetComponent<Rigidbody2D>(); }

  World world;
  std::vector<std::string> log;
};

// ------------------------------------------------------------------ bodies

TEST_F(PhysicsTest, DynamicBoxFallsOntoStaticGroundAndRests) {
  Object* ground = Ground();
  Object* box = Box("box", {0, 4}, {1, 1}, RigidbodyType2D::Dynamic);
  // 25 steps are 0.5 s, in which the box falls about 1.28 to near 2.72, so it is still in the air.
  // The next 150 steps give it 3 s to land and settle.
  Steps(25);
  EXPECT_LT(box->transform().position().y, 4.0f) << "it falls";
  Steps(150);
  // Resting on the top face (0.5) with half its height (0.5); Box2D keeps a skin of about 0.015.
  EXPECT_NEAR(box->transform().position().y, 1.0f, 0.02f);
  EXPECT_NEAR(box->transform().position().x, 0.0f, 1e-4f);
  EXPECT_NEAR(box->transform().rotation(), 0.0f, 0.01f);
  EXPECT_NEAR(Body(box)->velocity().y, 0.0f, 1e-3f);
  EXPECT_EQ(ground->transform().position(), Vec3(0, 0, 0)) << "static colliders never move";
  EXPECT_FLOAT_EQ(Body(box)->position().y, box->transform().position().y) << "the transform follows the body";
}

TEST_F(PhysicsTest, ShapesRestAtTheHeightTheirGeometryGives) {
  struct Case {
    const char* name;
    std::function<void(Object*)> add;
    // The expected height of the object's origin, not of the shape's centre: the ground's top at
    // 0.5 plus the distance from the origin down to the lowest point of the shape.
    float restY;
  };
  const Case cases[] = {
      {"circle", [](Object* o) { o->AddComponent<CircleCollider2D>()->SetRadius(0.5f); }, 1.0f},
      {"circle scaled 2", [](Object* o) {
         // The radius of 0.5 doubles with the scale to 1, which puts the centre at 0.5 + 1 = 1.5.
         o->transform().SetLocalScale({2, 2, 1});
         o->AddComponent<CircleCollider2D>()->SetRadius(0.5f);
       }, 1.5f},
      {"box with offset, flipped", [](Object* o) {
         o->transform().SetLocalScale({-1, 1, 1});
         auto* b = o->AddComponent<BoxCollider2D>();
         // The box is 1 high and moved up by 0.5, so its bottom lies level with the origin and the
         // origin rests on the ground's top at 0.5. The flip in x must not change that.
         b->SetOffset({0, 0.5f});
         b->SetSize({1, 1});
       }, 0.5f},
      {"capsule", [](Object* o) {
         // The capsule is 2 high in all, rounded ends included, so half of it is 1 and the origin
         // rests at 1.5. Lying down, as in the next case, half of 0.5 gives 0.75.
         o->AddComponent<CapsuleCollider2D>()->SetSize({0.5f, 2});
         o->GetComponent<Rigidbody2D>()->SetFreezeRotation(true);  // upright on a round end
       }, 1.5f},
      {"capsule horizontal", [](Object* o) {
         auto* c = o->AddComponent<CapsuleCollider2D>();
         c->SetSize({2, 0.5f});
         c->SetDirection(CapsuleDirection2D::Horizontal);
       }, 0.75f},
      {"concave polygon", [](Object* o) {
         // An L lying on its long leg: bottom at local y = -1.
         o->AddComponent<PolygonCollider2D>()->SetPoints({{-1, -1}, {1, -1}, {1, -0.5f}, {-0.5f, -0.5f}, {-0.5f, 1}, {-1, 1}});
         o->GetComponent<Rigidbody2D>()->SetFreezeRotation(true);
       }, 1.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    Object* g = w.CreateObject("ground");
    g->AddComponent<BoxCollider2D>()->SetSize({20, 1});
    Object* o = w.CreateObject("o");
    o->transform().SetPosition({0, 3, 0});
    // The body is added before the shape because two of the cases look it up to freeze its
    // rotation.
    o->AddComponent<Rigidbody2D>();
    c.add(o);
    for (int i = 0; i < 200; ++i) w.Step(kDt);
    EXPECT_NEAR(o->transform().position().y, c.restY, 0.025f);
  }
}

TEST_F(PhysicsTest, EdgeColliderHoldsABodyFromEitherSide) {
  Object* edge = world.CreateObject("edge");
  // The two segments meet in a dip at y = -0.5. A circle of radius 0.25 touching both has its
  // centre at about -0.25.
  edge->AddComponent<EdgeCollider2D>()->SetPoints({{-5, 0}, {0, -0.5f}, {5, 0}});
  Object* above = world.CreateObject("above");
  above->transform().SetPosition({0, 2, 0});
  above->AddComponent<Rigidbody2D>();
  above->AddComponent<CircleCollider2D>()->SetRadius(0.25f);
  Object* roof = world.CreateObject("roof");
  roof->AddComponent<EdgeCollider2D>()->SetPoints({{-5, -3}, {5, -3}});
  Object* below = world.CreateObject("below");
  below->transform().SetPosition({0, -5, 0});
  auto* rb = below->AddComponent<Rigidbody2D>();
  // The circle starts at -5 and rises to the roof at -3, so its centre should stop one radius
  // below, at -3.25.
  rb->SetGravityScale(-1);  // falls upwards into the roof's underside
  below->AddComponent<CircleCollider2D>()->SetRadius(0.25f);
  Steps(200);
  EXPECT_NEAR(above->transform().position().x, 0.0f, 0.05f) << "rolls down into the dip";
  EXPECT_NEAR(above->transform().position().y, -0.25f, 0.05f);
  EXPECT_NEAR(below->transform().position().y, -3.25f, 0.05f) << "edges are two-sided";
}

TEST_F(PhysicsTest, OneOffForceAndImpulseChangeVelocityByTheirLaw) {
  struct Case {
    const char* name;
    ForceMode2D mode;
    Vec2 value;
    // With mass 2 and a step of 0.02 s, a force of 10 gives 10 * 0.02 / 2 = 0.1, and an impulse of
    // 1 gives 1 / 2 = 0.5.
    float dvAfterOneStep;  // mass 2
  };
  const Case cases[] = {
      {"force over one step: F dt / m", ForceMode2D::Force, {10, 0}, 10 * kDt / 2},
      {"impulse at once: J / m", ForceMode2D::Impulse, {1, 0}, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Object* o = Box(c.name, {0, 0}, {1, 1}, RigidbodyType2D::Dynamic);
    Rigidbody2D* rb = Body(o);
    rb->SetGravityScale(0);
    rb->SetMass(2);
    EXPECT_FLOAT_EQ(rb->mass(), 2.0f);
    Steps(1);
    rb->AddForce(c.value, c.mode);
    // An impulse changes the velocity within the call, while a force waits for the next step, so
    // the check before stepping is for the impulse alone.
    if (c.mode == ForceMode2D::Impulse) {
      EXPECT_NEAR(rb->velocity().x, c.dvAfterOneStep, 1e-6f);
    }
    Steps(1);
    EXPECT_NEAR(rb->velocity().x, c.dvAfterOneStep, 1e-6f);
    Steps(5);
    EXPECT_NEAR(rb->velocity().x, c.dvAfterOneStep, 1e-6f) << "a one-off force does not go on";
    // The next case puts its box in the same place, so this one is destroyed and a step is run to
    // clear it away first.
    world.Destroy(o);
    Steps(1);
  }
}

TEST_F(PhysicsTest, TorqueTurnsByTorqueOverInertia) {
  Object* o = Box("spinner", {0, 0}, {2, 2}, RigidbodyType2D::Dynamic);
  Rigidbody2D* rb = Body(o);
  rb->SetGravityScale(0);
  // Drag would take a little off the speed within the step and spoil the exact comparison below.
  rb->SetAngularDrag(0);
  rb->SetMass(3);
  // A solid square of side 2 and mass 3: I = m (w^2 + h^2) / 12 = 2.
  EXPECT_NEAR(rb->inertia(), 2.0f, 1e-4f);
  rb->AddTorque(5);
  Steps(1);
  // 5 * 0.02 / 2 is 0.05 radians per second, about 2.86 in the degrees that angularVelocity
  // returns.
  EXPECT_NEAR(rb->angularVelocity(), 5 * kDt / 2 * kRad2Deg, 1e-3f);
}

TEST_F(PhysicsTest, FreezeAllHoldsABodyUnderForceUntilReleased) {
  Object* o = Box("held", {0, 5}, {1, 1}, RigidbodyType2D::Dynamic);
  Rigidbody2D* rb = Body(o);
  rb->SetConstraints(RigidbodyConstraints2D::FreezeAll);
  for (int i = 0; i < 50; ++i) {
    // Force and velocity are given again before each step, so the freeze has to hold against new
    // input and not just stop the body once.
    rb->AddForce({100, 100});
    rb->SetVelocity({3, 3});
    Steps(1);
  }
  EXPECT_EQ(o->transform().position(), Vec3(0, 5, 0));
  EXPECT_EQ(rb->velocity(), Vec2(0, 0));
  EXPECT_EQ(rb->bodyType(), RigidbodyType2D::Dynamic) << "the type a game reads is unchanged";
  rb->SetConstraints(RigidbodyConstraints2D::None);
  // The new push is sideways only. Had the upward forces of the frozen steps been kept, the body
  // would shoot up on release. It falls instead, so they were dropped.
  rb->AddForce({100, 0});
  Steps(10);
  EXPECT_LT(o->transform().position().y, 5.0f);
  EXPECT_GT(o->transform().position().x, 0.0f);
}

TEST_F(PhysicsTest, FreezingOneAxisOrTheRotationKeepsJustThat) {
  Object* ground = Box("slope", {0, 0}, {20, 1});
  ground->transform().SetRotation(-30);  // a static collider moved by code follows at the next step
  Object* x = Box("x", {0, 2}, {1, 1}, RigidbodyType2D::Dynamic);
  // This box may still fall and turn, but the tilted ground pushes it sideways and the constraint
  // has to cancel that push.
  Body(x)->SetConstraints(RigidbodyConstraints2D::FreezePositionX);
  Object* r = Box("r", {3, 3}, {1, 1}, RigidbodyType2D::Dynamic);
  Body(r)->SetFreezeRotation(true);
  Steps(100);
  EXPECT_NEAR(x->transform().position().x, 0.0f, 1e-3f);
  EXPECT_LT(x->transform().position().y, 1.5f) << "still falls";
  EXPECT_FLOAT_EQ(r->transform().rotation(), 0.0f);
  EXPECT_GT(r->transform().position().x, 3.5f) << "slides down the slope without turning";
}

TEST_F(PhysicsTest, KinematicSwitchedToDynamicFalls) {
  Object* o = Box("car", {0, 5}, {1, 1}, RigidbodyType2D::Kinematic);
  Rigidbody2D* rb = Body(o);
  Steps(20);
  EXPECT_EQ(o->transform().position().y, 5.0f);
  rb->SetBodyType(RigidbodyType2D::Dynamic);
  Steps(25);  // Box2D integrates v first, then x: x_n = x_0 - g dt^2 n (n + 1) / 2
  // The sum comes to 9.81 * 0.0004 * 325 = 1.275, so y is about 3.725. The plain g t^2 / 2 would
  // give 1.226 and fail the tolerance.
  EXPECT_NEAR(o->transform().position().y, 5.0f - 9.81f * kDt * kDt * 25 * 26 / 2, 1e-3f);
  rb->SetIsKinematic(true);
  const float vy = rb->velocity().y;
  const float y = o->transform().position().y;
  Steps(5);
  // The speed after 25 steps is about -4.9, so five more steps of 0.02 s move the body by about
  // -0.49 with no further gain.
  EXPECT_NEAR(o->transform().position().y, y + vy * 5 * kDt, 1e-3f) << "kinematic keeps its velocity, ignores gravity";
}

TEST_F(PhysicsTest, GravityScaleAndWorldGravity) {
  Object* light = Box("light", {0, 0}, {1, 1}, RigidbodyType2D::Dynamic);
  Object* heavy = Box("heavy", {5, 0}, {1, 1}, RigidbodyType2D::Dynamic);
  Body(light)->SetGravityScale(0.5f);
  Body(heavy)->SetGravityScale(2.0f);
  // Gravity is set after the bodies exist and must still reach them. Over 0.2 s it gives -10 * 0.5
  // * 0.2 = -1 for the light box and -4 for the heavy one. They stand 5 apart and do not touch.
  physics().SetGravity({0, -10});
  Steps(10);
  EXPECT_NEAR(Body(light)->velocity().y, -10 * 0.5f * 10 * kDt, 1e-3f);
  EXPECT_NEAR(Body(heavy)->velocity().y, -10 * 2.0f * 10 * kDt, 1e-3f);
}

TEST_F(PhysicsTest, BodyAddedAtRunTimePicksUpTheObjectsAndChildrensColliders) {
  Ground();
  Object* prop = Box("prop", {0, 4}, {1, 1});
  Box("part", {1, 4}, {1, 1}, std::nullopt, false, prop);
  Steps(10);
  EXPECT_EQ(prop->transform().position().y, 4.0f) << "colliders without a body are static";
  EXPECT_NE(physics().OverlapPoint({0, 4}), nullptr);
  // Until now both boxes were static. Adding the body to the parent must take over its own
  // collider and that of the child, which has no body.
  auto* rb = prop->AddComponent<Rigidbody2D>();
  EXPECT_EQ(rb->GetAttachedColliders().size(), 2u);
  EXPECT_EQ(prop->GetComponent<BoxCollider2D>()->attachedRigidbody(), rb);
  rb->SetVelocity({0, 1});
  Steps(150);
  EXPECT_NEAR(prop->transform().position().y, 1.0f, 0.02f) << "falls as one body of both boxes";
  EXPECT_NEAR(prop->GetChild(0)->transform().position().x, 1.0f, 0.02f);
}

TEST_F(PhysicsTest, DisablingTheBodyTakesItsCollidersOutOfTheSimulation) {
  Object* o = Box("o", {0, 2}, {1, 1}, RigidbodyType2D::Dynamic);
  Steps(5);
  const float y = o->transform().position().y;
  Body(o)->SetEnabled(false);
  Steps(5);
  EXPECT_EQ(o->transform().position().y, y);
  // The query is made where the transform still stands, so finding nothing means the shape has
  // left the simulation and not that it moved away.
  EXPECT_EQ(physics().OverlapPoint({0, y}), nullptr);
  Body(o)->SetEnabled(true);
  Steps(5);
  EXPECT_LT(o->transform().position().y, y);
}

// ------------------------------------------------------------------ transform sync

TEST_F(PhysicsTest, MovedTransformsTeleportDynamicBodies) {
  Object* o = Box("o", {0, 0}, {1, 1}, RigidbodyType2D::Dynamic);
  Body(o)->SetGravityScale(0);
  Body(o)->SetVelocity({1, 0});
  Steps(1);
  // Set from outside between steps, this must move the body and not be overwritten by the body's
  // old pose. The step then adds one step of travel at speed 1, which gives x = 10.02.
  o->transform().SetPosition({10, 10, 3});
  o->transform().SetRotation(30);
  Steps(1);
  EXPECT_NEAR(o->transform().position().x, 10 + kDt, 1e-4f);
  EXPECT_NEAR(o->transform().position().y, 10, 1e-4f);
  EXPECT_EQ(o->transform().position().z, 3) << "z is left alone";
  EXPECT_NEAR(o->transform().rotation(), 30, 1e-3f);
  EXPECT_NEAR(Body(o)->velocity().x, 1, 1e-5f) << "a teleport keeps the velocity";
}

TEST_F(PhysicsTest, KinematicMovedByTransformSweepsAndPushes) {
  Ground();
  Object* crate = Box("crate", {0, 1.02f}, {1, 1}, RigidbodyType2D::Dynamic);
  // At height 1.2 the pusher's bottom is at 0.7, clear of the ground's top at 0.5, while its side
  // still meets the crate.
  Object* pusher = Box("pusher", {-3, 1.2f}, {1, 1}, RigidbodyType2D::Kinematic);
  pusher->AddComponent<Mover>()->perFrame = {0.05f, 0};  // 2.5 units per second
  Steps(100);
  EXPECT_GT(crate->transform().position().x, 0.5f) << "pushed along";
  EXPECT_NEAR(pusher->transform().position().x, -3 + 100 * 0.05f, 1e-3f) << "the kinematic body is where the code put it";
  // Physics runs before OnUpdate in a frame, so the body is one move behind. After 100 frames the
  // transform is at 2.0 and the body at 1.95.
  EXPECT_NEAR(Body(pusher)->position().x, pusher->transform().position().x - 0.05f, 1e-3f)
      << "the body reached the pose set before this frame's step";
  EXPECT_EQ(Body(pusher)->velocity(), Vec2(0, 0)) << "its own velocity is untouched";
}

TEST_F(PhysicsTest, ChildBodiesAreWrittenAfterTheirParents) {
  Object* car = Box("car", {0, 5}, {2, 1});
  Object* wheel = world.CreateObject("wheel", car);
  wheel->transform().SetLocalPosition({1, -0.5f, 0});
  wheel->AddComponent<Rigidbody2D>();  // the child's body comes first
  wheel->AddComponent<CircleCollider2D>()->SetRadius(0.3f);
  // The parent's body is made after the child's, so writing poses in order of creation would move
  // the wheel first and then carry it along again with the car. The local offset of (1, -0.5)
  // shows whether that happened.
  car->AddComponent<Rigidbody2D>();
  auto* weld = car->AddComponent<FixedJoint2D>();
  weld->SetConnectedBody(Body(wheel));
  Steps(30);
  EXPECT_NEAR(wheel->transform().localPosition().x, 1.0f, 1e-3f);
  EXPECT_NEAR(wheel->transform().localPosition().y, -0.5f, 1e-3f);
  EXPECT_LT(car->transform().position().y, 4.0f);
  EXPECT_NEAR(Body(wheel)->position().y, wheel->transform().position().y, 1e-5f);
}

// ------------------------------------------------------------------ contact events

TEST_F(PhysicsTest, EnterStayExitArriveOnceEachInOrderOnBothSides) {
  struct Case {
    const char* name;
    bool trigger;
    const char* enter;
    const char* stay;
    const char* exit;
  };
  const Case cases[] = {
      {"solid", false, "CollisionEnter", "CollisionStay", "CollisionExit"},
      {"trigger", true, "TriggerEnter", "TriggerStay", "TriggerExit"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    Object* pad = Box("pad", {0, 0}, {4, 1}, std::nullopt, c.trigger);
    Object* ball = world.CreateObject("ball");
    ball->transform().SetPosition({0, 2, 0});
    ball->SetTag("Ball");
    auto* rb = ball->AddComponent<Rigidbody2D>();
    rb->SetGravityScale(0);
    rb->SetVelocity({0, -2});  // meets the pad after 0.25 s; would leave a trigger after 1.5 s
    ball->AddComponent<CircleCollider2D>()->SetRadius(0.5f);
    Log(pad, "pad");
    ContactLog* ballLog = Log(ball, "ball");
    // Sixty steps are 1.2 s, and the ball would not leave the trigger by itself until 1.5 s. The
    // exit in both cases is therefore caused by the move that follows.
    Steps(60);
    ball->transform().SetPosition({0, 10, 0});  // taken away: the contact ends in the next step
    // Taken after the move but before the next step, so the exit must carry this number plus one.
    const long long takenAway = physics().stepCount();
    Steps(5);

    const std::string e = c.enter, s = c.stay, x = c.exit;
    EXPECT_EQ(Runs(log, "ball:"), (std::vector<std::string>{"ball:" + e + ":pad", "ball:" + s + ":pad", "ball:" + x + ":pad"}));
    EXPECT_EQ(Runs(log, "pad:"), (std::vector<std::string>{"pad:" + e + ":ball", "pad:" + s + ":ball", "pad:" + x + ":ball"}));
    EXPECT_EQ(Count(log, "ball:" + e + ":pad"), 1);
    EXPECT_EQ(Count(log, "ball:" + x + ":pad"), 1);
    // Stay comes on every step from the one after Enter up to the one before Exit.
    ASSERT_GE(ballLog->steps.size(), 3u);
    const long long enter = ballLog->steps.front(), exit = ballLog->steps.back();
    EXPECT_EQ(exit, takenAway + 1);
    // One event per step with no gap or double: with Enter at step 26 and Exit at 61 there would
    // be 36 entries. The loop then checks that each is one step after the last.
    EXPECT_EQ(long(ballLog->steps.size()), exit - enter + 1);
    for (size_t i = 1; i < ballLog->steps.size(); ++i) EXPECT_EQ(ballLog->steps[i], enter + long(i));
    EXPECT_GT(Count(log, "ball:" + s + ":pad"), 20);
    const Collision2D& hit = pad->GetComponent<ContactLog>()->seen.front();
    EXPECT_EQ(hit.otherObject.get(), ball);
    EXPECT_EQ(hit.otherTag, "Ball");
    EXPECT_EQ(hit.otherInstanceId, ball->GetInstanceID());
    EXPECT_EQ(hit.otherCollider.get(), ball->GetComponent<CircleCollider2D>());
    EXPECT_EQ(hit.collider.get(), pad->GetComponent<BoxCollider2D>());
    // Normal, relative velocity and contact point are checked for the solid contact only.
    if (!c.trigger) {
      EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f) << "from the pad towards the ball";
      EXPECT_LT(hit.relativeVelocity.y, -1.0f) << "the ball was coming down";
      EXPECT_NEAR(hit.point.y, 0.5f, 0.02f);
    }
    // Both objects are removed and a step is run, so the next case neither touches them nor logs
    // their events.
    world.Destroy(pad);
    world.Destroy(ball);
    Steps(1);
  }
}

TEST_F(PhysicsTest, EventsReachTheBodysObjectNamingTheOtherCollider) {
  Ground();
  Object* dragon = world.CreateObject("dragon");
  dragon->transform().SetPosition({0, 3, 0});
  dragon->AddComponent<Rigidbody2D>();
  dragon->AddComponent<BoxCollider2D>();
  // The trigger starts out covering y from 1 to 5 and the target reaches up to 1.15, so the two
  // overlap from the beginning and stay that way as the dragon falls.
  Object* breath = Box("breath", {2, 3}, {1, 4}, std::nullopt, true, dragon);  // a trigger carried by the body
  Object* target = Box("target", {2, 0.9f}, {0.5f, 0.5f});
  target->SetTag("CanDragonAttack");
  Log(dragon, "dragon");
  Log(breath, "breath");
  Log(target, "target");
  Steps(80);
  EXPECT_EQ(Count(log, "dragon:TriggerEnter:target"), 1);
  EXPECT_EQ(Count(log, "breath:TriggerEnter:target"), 1);
  EXPECT_EQ(Count(log, "target:TriggerEnter:breath"), 1);
  EXPECT_EQ(Count(log, "dragon:CollisionEnter:ground"), 1);
  EXPECT_EQ(Count(log, "breath:CollisionEnter:ground"), 0) << "the child gets only its own collider's events";
  const Collision2D& seen = target->GetComponent<ContactLog>()->seen.front();
  // otherObject is the one that holds the collider, and otherBodyObject the one whose body carries
  // it. They differ here because breath has no body of its own.
  EXPECT_EQ(seen.otherObject.get(), breath);
  EXPECT_EQ(seen.otherBodyObject.get(), dragon);
  EXPECT_GT(Count(log, "dragon:TriggerStay:target"), 10) << "trigger stay on every step";
}

TEST_F(PhysicsTest, FullKinematicContactsReportKinematicMeetingStaticOnce) {
  struct Case {
    bool fullKinematic;
    bool staticTrigger;
    long expectedEnters;
  };
  // The four cases pair the setting with a solid and a trigger wall. With the setting off, neither
  // kind of wall reports to a kinematic body.
  const Case cases[] = {{true, false, 1}, {false, false, 0}, {true, true, 1}, {false, true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "fullKinematic=" << c.fullKinematic << " trigger=" << c.staticTrigger);
    World w;
    std::vector<std::string> events;
    Object* wall = w.CreateObject("wall");
    auto* wc = wall->AddComponent<BoxCollider2D>();
    wc->SetIsTrigger(c.staticTrigger);
    Object* lift = w.CreateObject("lift");
    lift->transform().SetPosition({-4, 0, 0});
    auto* rb = lift->AddComponent<Rigidbody2D>();
    rb->SetBodyType(RigidbodyType2D::Kinematic);
    rb->SetFullKinematicContacts(c.fullKinematic);
    lift->AddComponent<BoxCollider2D>();
    lift->AddComponent<Mover>()->perFrame = {0.1f, 0};  // through the wall and out the other side
    for (Object* o : {wall, lift}) {
      auto* l = o->AddComponent<ContactLog>();
      l->log = &events;
      l->label = o->name();
    }
    for (int i = 0; i < 120; ++i) w.Step(kDt);
    const std::string kind = c.staticTrigger ? "Trigger" : "Collision";
    EXPECT_EQ(Count(events, "lift:" + kind + "Enter:wall"), c.expectedEnters);
    EXPECT_EQ(Count(events, "wall:" + kind + "Enter:lift"), c.expectedEnters);
    // The exit count must match the enter count in each case, so a contact that opened is also
    // closed once the lift is through.
    EXPECT_EQ(Count(events, "lift:" + kind + "Exit:wall"), c.expectedEnters);
    if (c.fullKinematic) {
      EXPECT_EQ(Runs(events, "lift:").size(), 3u) << "enter, stay, exit";
    }
    // The lift moves 120 times 0.1 and must arrive at exactly x = 8, so the solid wall neither
    // stopped nor slowed it.
    EXPECT_NEAR(lift->transform().position().x, -4 + 120 * 0.1f, 1e-3f) << "no physical response";
  }
}

TEST_F(PhysicsTest, ResizingOrRescalingACollidingShapeKeepsTheContact) {
  Ground();
  Object* box = Box("box", {0, 2}, {1, 1}, RigidbodyType2D::Dynamic);
  Log(box, "box");
  Steps(80);
  // This change and the later scaling affect the width alone, so the bottom face stays on the
  // ground. If either dropped the contact for a step, an Exit and a second Enter would show up as
  // further runs.
  box->GetComponent<BoxCollider2D>()->SetSize({1.2f, 1});
  Steps(5);
  box->transform().SetLocalScale({1.5f, 1, 1});
  Steps(5);
  EXPECT_EQ(Runs(log, "box:"), (std::vector<std::string>{"box:CollisionEnter:ground", "box:CollisionStay:ground"}));
}

TEST_F(PhysicsTest, DisablingAColliderSendsExitAndWakesWhatRestedOnIt) {
  Ground();
  Object* box = Box("box", {0, 1.01f}, {1, 1}, RigidbodyType2D::Dynamic);
  Log(box, "box");
  Steps(60);
  // The rest of the test depends on this: a body that is awake would fall anyway and prove nothing
  // about waking.
  EXPECT_TRUE(Body(box)->IsSleeping());
  Object* ground = world.FindObjectByName("ground");
  const float y = box->transform().position().y;
  ground->GetComponent<BoxCollider2D>()->SetEnabled(false);
  Steps(2);
  EXPECT_EQ(Runs(log, "box:"), (std::vector<std::string>{"box:CollisionEnter:ground", "box:CollisionStay:ground",
                                                        "box:CollisionExit:ground"}));
  // Two steps of free fall give 9.81 * 0.0004 * 3, about 0.0118, while one gives 0.0039. Passing
  // 0.01 therefore needs the box to be awake from the first step.
  EXPECT_LT(box->transform().position().y, y - 0.01f) << "the resting body wakes and falls";
}

TEST_F(PhysicsTest, DestroyingOrChangingFromInsideContactCallbacksIsSafe) {
  Object* ground = Ground();
  Log(ground, "ground");
  // Several bodies, each destroying or changing something from its own callbacks.
  Object* a = Box("a", {-4, 2}, {1, 1}, RigidbodyType2D::Dynamic);
  // Destroys its own object within Enter, so the Stay of the following steps must not reach it.
  Log(a, "a")->onEvent = [](ContactLog& self, const std::string& kind, const Collision2D&) {
    if (kind == "CollisionEnter") self.world()->Destroy(self.object());
  };
  Object* b = Box("b", {-1, 2}, {1, 1}, RigidbodyType2D::Dynamic);
  // Disables the collider and then destroys the object, so the contact is ended for two reasons in
  // one callback. The ground must still hear just one Exit.
  Log(b, "b")->onEvent = [](ContactLog& self, const std::string& kind, const Collision2D&) {
    if (kind != "CollisionStay") return;
    self.object()->GetComponent<BoxCollider2D>()->SetEnabled(false);
    self.world()->Destroy(self.object());
  };
  Object* c = Box("c", {2, 2}, {1, 1}, RigidbodyType2D::Dynamic);
  // Changes the type of the body, destroys it and adds a new object while contacts are still being
  // reported. The guard for a missing body is needed because the spawned circle later lands on c
  // and calls this again.
  Log(c, "c")->onEvent = [](ContactLog& self, const std::string& kind, const Collision2D&) {
    if (kind != "CollisionEnter") return;
    auto* rb = self.object()->GetComponent<Rigidbody2D>();
    if (!rb) return;  // later hits land on the static remains
    rb->SetBodyType(RigidbodyType2D::Kinematic);
    self.world()->Destroy(rb);  // the collider falls back to static
    Object* spawn = self.world()->CreateObject("spawn");
    spawn->transform().SetPosition({2, 5, 0});
    spawn->AddComponent<Rigidbody2D>();
    spawn->AddComponent<CircleCollider2D>();
  };
  Object* d = Box("d", {5, 2}, {1, 1}, RigidbodyType2D::Dynamic);
  // The counter lives in the mutable lambda, so it keeps its value between calls. All four boxes
  // drop from the same height, so by the tenth Stay the others have had their first contacts with
  // the ground.
  Log(d, "d")->onEvent = [stays = 0](ContactLog& self, const std::string& kind, const Collision2D& col) mutable {
    if (kind == "CollisionStay" && ++stays == 10) self.world()->Destroy(col.otherObject.get());  // the ground
  };
  Steps(100);
  EXPECT_EQ(Count(log, "a:CollisionEnter:ground"), 1);
  EXPECT_EQ(Count(log, "a:CollisionStay:ground"), 0) << "a destroyed object gets no more callbacks";
  EXPECT_FALSE(world.FindObjectByName("a"));
  EXPECT_FALSE(world.FindObjectByName("b"));
  EXPECT_FALSE(world.FindObjectByName("ground"));
  Object* spawn = world.FindObjectByName("spawn");
  ASSERT_NE(spawn, nullptr);
  // c is left with its centre near 1 and its top near 1.5, and the circle's centre rests 0.5 above
  // that. The ground is gone by then, so c has to hold its place without support.
  EXPECT_NEAR(spawn->transform().position().y, 2.0f, 0.05f) << "lands on c, which became static";
  EXPECT_EQ(Count(log, "ground:CollisionExit:a"), 1) << "the other side hears of the destroyed one";
  EXPECT_EQ(Count(log, "ground:CollisionExit:b"), 1);
  EXPECT_EQ(Count(log, "d:CollisionExit:ground"), 1);
  // The stored collision outlives the ground, and its reference must read as empty instead of
  // pointing at the destroyed object.
  EXPECT_FALSE(d->GetComponent<ContactLog>()->seen.back().otherObject);
}

TEST_F(PhysicsTest, TheOtherSideGetsExitNamingADestroyedCollider) {
  Object* ground = Ground();
  Log(ground, "ground");
  Object* box = Box("box", {0, 1.01f}, {1, 1}, RigidbodyType2D::Dynamic);
  box->SetTag("Dead");
  Steps(5);
  // Read now because the object is gone by the time it is compared.
  const int id = box->GetInstanceID();
  world.Destroy(box);
  Steps(2);
  // The name, tag and identifier are plain values in the event, so they still describe the box
  // after its reference has become empty.
  ASSERT_EQ(Runs(log, "ground:").back(), "ground:CollisionExit:box");
  const Collision2D& exit = ground->GetComponent<ContactLog>()->seen.back();
  EXPECT_FALSE(exit.otherObject);
  EXPECT_EQ(exit.otherTag, "Dead");
  EXPECT_EQ(exit.otherInstanceId, id);
}

TEST_F(PhysicsTest, TriggerFlagChangeClosesOneKindOfContactAndOpensTheOther) {
  Object* zone = Box("zone", {0, 0}, {4, 4}, std::nullopt, true);
  Object* ball = Box("ball", {0, 0}, {1, 1}, RigidbodyType2D::Dynamic);
  Body(ball)->SetGravityScale(0);
  Log(ball, "ball");
  Steps(3);
  // The ball sits in the middle of the zone without gravity, so the overlap itself does not change
  // here. The flag alone must end the trigger contact and start a solid one.
  zone->GetComponent<BoxCollider2D>()->SetIsTrigger(false);
  Steps(2);
  EXPECT_EQ(Runs(log, "ball:"), (std::vector<std::string>{"ball:TriggerEnter:zone", "ball:TriggerStay:zone",
                                                         "ball:TriggerExit:zone", "ball:CollisionEnter:zone",
                                                         "ball:CollisionStay:zone"}));
}

// ------------------------------------------------------------------ filtering and queries

TEST_F(PhysicsTest, CircleOverlapHonoursTheLayerMask) {
  Object* ground = Box("ground", {0, 0}, {4, 1});
  ground->SetLayer(8);
  Object* crate = Box("crate", {0.5f, 1}, {1, 1});
  crate->SetLayer(9);
  Object* zone = Box("zone", {-0.5f, 1}, {1, 1}, std::nullopt, true);
  zone->SetLayer(10);
  auto name = [](Collider2D* c) { return c ? c->object()->name() : std::string("none"); };
  // The circle covers x from -0.2 to 0.2 and y from 0.4 to 0.8. That reaches the ground's top at
  // 0.5 and the crate and zone on either side of x = 0, so the mask alone decides what is found.
  EXPECT_EQ(name(physics().OverlapCircle({0, 0.6f}, 0.2f, 1u << 8)), "ground");
  EXPECT_EQ(name(physics().OverlapCircle({0, 0.6f}, 0.2f, 1u << 9)), "crate");
  EXPECT_EQ(name(physics().OverlapCircle({0, 0.6f}, 0.2f, 1u << 3)), "none");
  EXPECT_EQ(name(physics().OverlapCircle({0, 3}, 0.2f)), "none") << "nothing there";
  EXPECT_EQ(name(physics().OverlapCircle({0, 0.6f}, 0.2f)), "ground") << "earliest made first";
  EXPECT_EQ(physics().OverlapCircleAll({0, 0.6f}, 0.2f).size(), 3u);
  Physics2D::SetQueriesHitTriggers(false);
  // Three colliders overlap the circle. Leaving out triggers drops the zone, and disabling the
  // crate leaves the ground alone.
  EXPECT_EQ(physics().OverlapCircleAll({0, 0.6f}, 0.2f).size(), 2u);
  crate->GetComponent<BoxCollider2D>()->SetEnabled(false);
  EXPECT_EQ(physics().OverlapCircleAll({0, 0.6f}, 0.2f).size(), 1u);
  EXPECT_EQ(name(Physics2D::OverlapCircle({0, 0.6f}, 0.2f, Layers::GetMask({"Default"}) | (1u << 8))), "ground");
  // No step runs before the query, so the query itself must bring the moved collider up to date.
  ground->transform().SetPosition({10, 0, 0});
  EXPECT_EQ(name(physics().OverlapCircle({10, 0.4f}, 0.05f, 1u << 8)), "ground") << "queries see moved static colliders";
}

TEST_F(PhysicsTest, RaycastFindsTheNearestColliderOnTheMask) {
  Box("near", {2, 0}, {1, 1})->SetLayer(3);
  Box("far", {5, 0}, {1, 1});
  RaycastHit2D hit = physics().Raycast({0, 0}, {1, 0});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.collider->object()->name(), "near");
  // The near box is centred at 2 with half width 0.5, so its face is at 1.5. For the same reason a
  // ray of length 1 below finds nothing.
  EXPECT_NEAR(hit.distance, 1.5f, 1e-4f);
  EXPECT_NEAR(hit.normal.x, -1.0f, 1e-4f);
  // This mask has every layer but 3, so the ray passes through the near box and goes on to the far
  // one.
  hit = physics().Raycast({0, 0}, {1, 0}, 100, ~(1u << 3));
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.collider->object()->name(), "far");
  EXPECT_FALSE(physics().Raycast({0, 0}, {1, 0}, 1.0f)) << "too short";
  EXPECT_FALSE(physics().Raycast({0, 0}, {0, 0})) << "no direction";
}

TEST_F(PhysicsTest, LayerCollisionMatrixDecidesWhichLayersCollide) {
  Object* ground = Ground();
  ground->SetLayer(8);
  Object* ghost = Box("ghost", {-2, 1.01f}, {1, 1}, RigidbodyType2D::Dynamic);
  ghost->SetLayer(9);
  Object* solid = Box("solid", {2, 1.01f}, {1, 1}, RigidbodyType2D::Dynamic);
  Log(ghost, "ghost");
  Steps(20);
  EXPECT_NEAR(ghost->transform().position().y, 1.0f, 0.02f);
  Physics2D::IgnoreLayerCollision(8, 9);
  // The pair was given as 8, 9 and is read as 9, 8: the matrix must be symmetric.
  EXPECT_FALSE(Physics2D::LayersCollide(9, 8));
  EXPECT_EQ(Physics2D::GetLayerCollisionMask(8) & (1u << 9), 0u);
  Steps(30);
  // Thirty steps of free fall are about 1.8, enough to take the ghost from 1 to below zero. The
  // solid box is on another layer and must stay up.
  EXPECT_LT(ghost->transform().position().y, 0.0f) << "falls through the ground from the next step";
  EXPECT_NEAR(solid->transform().position().y, 1.0f, 0.02f);
  EXPECT_EQ(Count(log, "ghost:CollisionExit:ground"), 1);
  Physics2D::SetLayerCollisionMask(9, 0);
  // Clearing the mask of layer 9 also clears its bit in the other layers' masks, and its own bit
  // as well.
  EXPECT_FALSE(Physics2D::LayersCollide(0, 9));
  EXPECT_FALSE(Physics2D::LayersCollide(9, 9));
  Physics2D::ResetLayerCollisionMatrix();
  EXPECT_TRUE(Physics2D::LayersCollide(8, 9));
}

// ------------------------------------------------------------------ joints

TEST_F(PhysicsTest, HingeToTheWorldSwingsOnItsPinAndItsMotorTurns) {
  Object* beam = Box("beam", {2, 0}, {4, 0.2f}, RigidbodyType2D::Dynamic);
  auto* hinge = beam->AddComponent<HingeJoint2D>();
  hinge->SetAnchor({-2, 0});  // the beam's left end, pinned to the world at (0, 0)
  Steps(50);
  ASSERT_TRUE(hinge->isConnected());
  // TransformPoint turns the local anchor into a world position, which has to stay on the pin at
  // the origin however far the beam has swung.
  EXPECT_NEAR(Vec2::Distance(beam->transform().TransformPoint({-2, 0, 0}).xy(), {0, 0}), 0.0f, 0.01f);
  EXPECT_LT(beam->transform().position().y, -1.0f) << "swung down";
  EXPECT_NE(hinge->jointAngle(), 0.0f);

  Object* wheel = world.CreateObject("wheel");
  wheel->transform().SetPosition({10, 0, 0});
  auto* rb = wheel->AddComponent<Rigidbody2D>();
  rb->SetGravityScale(0);
  wheel->AddComponent<CircleCollider2D>();
  // With no connected body set, the hinge holds the wheel to the world where it stands. Its speed
  // is in degrees per second and the second motor value limits the torque.
  auto* motor = wheel->AddComponent<HingeJoint2D>();
  motor->SetMotor({90, 1000});
  motor->SetUseMotor(true);
  Steps(10);
  EXPECT_NEAR(rb->angularVelocity(), 90.0f, 0.5f);
  EXPECT_NEAR(motor->jointSpeed(), 90.0f, 0.5f);
  EXPECT_NEAR(wheel->transform().position().x, 10.0f, 1e-3f);

  motor->SetUseLimits(true);
  motor->SetLimits({-10, 45});
  // The motor still runs at 90 degrees per second. The first ten steps turned the wheel about 18
  // degrees, so 45 is reached about 15 steps into these 50 and the limit must then hold against
  // the motor.
  Steps(50);
  EXPECT_NEAR(motor->jointAngle(), 45.0f, 1.0f);
}

TEST_F(PhysicsTest, CarWithWheelJointsDrivesOnItsMotors) {
  Ground();
  Object* car = Box("car", {0, 1.6f}, {3, 0.6f}, RigidbodyType2D::Kinematic);
  std::vector<WheelJoint2D*> joints;
  for (float x : {-1.0f, 1.0f}) {
    Object* wheel = world.CreateObject("wheel");
    wheel->transform().SetPosition({x, 0.9f, 0});
    wheel->AddComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Kinematic);
    wheel->AddComponent<CircleCollider2D>()->SetRadius(0.4f);
    auto* j = car->AddComponent<WheelJoint2D>();
    j->SetConnectedBody(wheel->GetComponent<Rigidbody2D>());
    // The car's centre is at 1.6, so this anchor lies at 0.9, the wheel's own centre. With a
    // radius of 0.4 the wheel starts touching the ground at 0.5.
    j->SetAnchor({x, -0.7f});
    j->SetMotor({-720, 1000});
    j->SetUseMotor(true);
    joints.push_back(j);
  }
  Steps(20);
  EXPECT_EQ(car->transform().position().x, 0.0f) << "kinematic: standing";
  // Going: all three become dynamic.
  Body(car)->SetBodyType(RigidbodyType2D::Dynamic);
  // The joints and motors were set up while the bodies were kinematic and must keep working
  // through the change of type, without being made again.
  for (auto* j : joints) j->connectedBody()->SetBodyType(RigidbodyType2D::Dynamic);
  Steps(100);
  EXPECT_GT(car->transform().position().x, 2.0f) << "clockwise wheels roll the car to the right";
  EXPECT_GT(car->transform().position().y, 1.0f) << "held up on its wheels";
  for (auto* j : joints) {
    EXPECT_TRUE(j->isConnected());
    EXPECT_LT(j->jointSpeed(), -100.0f);
  }
}

TEST_F(PhysicsTest, FixedAndDistanceJointsKeepTheirMeasure) {
  Object* a = Box("a", {0, 5}, {1, 1}, RigidbodyType2D::Static);
  Object* b = Box("b", {3, 5}, {1, 1}, RigidbodyType2D::Dynamic);
  auto* dj = b->AddComponent<DistanceJoint2D>();
  // No length is given, so the joint takes it from where the two bodies stand: 3 units apart.
  dj->SetConnectedBody(Body(a));
  Object* c = Box("c", {0, 0}, {1, 1}, RigidbodyType2D::Dynamic);
  Object* d = Box("d", {1, 1}, {1, 1}, RigidbodyType2D::Dynamic);
  auto* fj = d->AddComponent<FixedJoint2D>();
  fj->SetConnectedBody(Body(c));
  Body(c)->SetGravityScale(0);
  Body(d)->SetGravityScale(0);
  // Only c is set spinning. The weld has to carry d around with it at a distance of sqrt(2) and
  // turn it by the same angle.
  Body(c)->SetAngularVelocity(90);
  Steps(60);
  EXPECT_NEAR(dj->distance(), 3.0f, 1e-4f);
  EXPECT_NEAR(Vec2::Distance(a->transform().position().xy(), b->transform().position().xy()), 3.0f, 0.02f);
  EXPECT_LT(b->transform().position().y, 4.0f) << "swings down on its rope";
  EXPECT_NEAR(Vec2::Distance(c->transform().position().xy(), d->transform().position().xy()), std::sqrt(2.0f), 0.01f);
  EXPECT_NEAR(d->transform().rotation() - c->transform().rotation(), 0.0f, 0.5f);
  // A destroyed connected body takes the joint with it; nothing falls back to the world.
  world.Destroy(a);
  Steps(2);
  // A joint with no connected body holds to the world, so a lost body must not be taken for one
  // that was never set. The second check shows that later steps do not build the joint again.
  EXPECT_FALSE(dj->isConnected());
  Steps(10);
  EXPECT_FALSE(dj->isConnected());
}

// ------------------------------------------------------------------ scene data

TEST_F(PhysicsTest, SceneFieldsReadByNameAndInstantiateCopiesALinkedRig) {
  Object* rig = world.CreateObject("rig");
  rig->transform().SetPosition({0, 5, 0});
  world.BeginBatch();
  std::vector<std::string> errors;
  ReadContext ctx("rig.json", &errors);
  // Follows the way of a loader: find the type by name, add the component by name, then fill its
  // fields from JSON. Problems with the data are gathered in errors through the context.
  auto read = [&](Object* o, const char* type, const char* json) {
    const TypeInfo* info = Registry::Instance().Find(type);
    // This is an EXPECT because the lambda returns a value and a fatal assertion can be used only
    // where the function returns void.
    EXPECT_NE(info, nullptr) << type;
    Component* c = o->AddComponentByName(type);
    Registry::ReadFields(*info, *c, Json::parse(json), ctx);
    return c;
  };
  // Enumerations are stored as numbers. The checks below read body type 1 as Kinematic,
  // constraints 4 as frozen rotation and detection mode 1 as Continuous.
  read(rig, "Rigidbody2D", R"({"bodyType": 1, "gravityScale": 0.5, "mass": 3, "constraints": 4,
                             "drag": 0.1, "angularDrag": 0.2, "useAutoMass": false,
                             "collisionDetectionMode": 1, "fullKinematicContacts": true})");
  read(rig, "BoxCollider2D", R"({"size": [2, 0.5], "offset": [0, 0.25], "isTrigger": false, "density": 2,
                               "material": {"friction": 0.1, "bounciness": 0.5}})");
  Object* wheel = world.CreateObject("wheel", rig);
  wheel->transform().SetLocalPosition({1, -0.5f, 0});
  read(wheel, "Rigidbody2D", "{}");
  read(wheel, "CircleCollider2D", R"({"radius": 0.3})");
  auto* joint = static_cast<WheelJoint2D*>(read(rig, "WheelJoint2D", R"({"anchor": [1, -0.5], "useMotor": true,
      "motor": {"motorSpeed": -360, "maxMotorTorque": 50}, "suspension": {"frequency": 4, "dampingRatio": 0.5, "angle": 90},
      "enableCollision": false, "autoConfigureConnectedAnchor": true})"));
  // The JSON names no connected body, so the link is set in code. It is made before the batch ends
  // and before the rig is copied.
  joint->SetConnectedBody(wheel->GetComponent<Rigidbody2D>());
  for (const char* type : {"CapsuleCollider2D", "PolygonCollider2D", "EdgeCollider2D", "HingeJoint2D", "FixedJoint2D",
                           "DistanceJoint2D"})
    EXPECT_NE(Registry::Instance().Find(type), nullptr) << type;
  world.EndBatch();
  EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front());

  Object* copy = world.Instantiate(*rig);
  copy->transform().SetPosition({10, 5, 0});
  Steps(2);
  // The rig is checked along with its copy, so a copy that took over or changed the rig's link
  // would also be caught.
  for (Object* o : {rig, copy}) {
    auto* rb = o->GetComponent<Rigidbody2D>();
    EXPECT_EQ(rb->bodyType(), RigidbodyType2D::Kinematic);
    EXPECT_FLOAT_EQ(rb->gravityScale(), 0.5f);
    EXPECT_TRUE(rb->freezeRotation());
    EXPECT_TRUE(rb->fullKinematicContacts());
    EXPECT_EQ(rb->collisionDetectionMode(), CollisionDetectionMode2D::Continuous);
    auto* box = o->GetComponent<BoxCollider2D>();
    EXPECT_EQ(box->size(), Vec2(2, 0.5f));
    EXPECT_FLOAT_EQ(box->material().bounciness, 0.5f);
    auto* wj = o->GetComponent<WheelJoint2D>();
    EXPECT_TRUE(wj->isConnected());
    EXPECT_EQ(wj->connectedBody(), o->GetChild(0)->GetComponent<Rigidbody2D>()) << "links inside the copy";
    EXPECT_FLOAT_EQ(wj->motor().motorSpeed, -360.0f);
    EXPECT_FLOAT_EQ(wj->suspension().frequency, 4.0f);
  }
  // The box is 0.5 high and moved up by 0.25, so it covers y from 5.0 to 5.5. The body is
  // kinematic and has not fallen, which puts 5.4 inside and 4.9 below.
  EXPECT_NE(physics().OverlapPoint({10, 5.4f}), nullptr) << "the copy's box sits at its new place, offset up";
  EXPECT_EQ(physics().OverlapPoint({10, 4.9f}), nullptr);
}

TEST_F(PhysicsTest, DegenerateShapesAreDroppedWithoutHarm) {
  Object* flat = Box("flat", {0, 0}, {0, 0}, RigidbodyType2D::Dynamic);
  Object* squashed = world.CreateObject("squashed");
  // A zero scale in y flattens whatever depends on height. The polygon's points also lie on one
  // line, and the edge has a single point and so no segment.
  squashed->transform().SetLocalScale({1, 0, 1});
  squashed->AddComponent<CircleCollider2D>();
  squashed->AddComponent<PolygonCollider2D>()->SetPoints({{0, 0}, {1, 1}, {2, 2}});
  squashed->AddComponent<EdgeCollider2D>()->SetPoints({{0, 0}});
  Steps(10);
  EXPECT_FALSE(flat->GetComponent<BoxCollider2D>()->simulated());
  EXPECT_LT(flat->transform().position().y, 0.0f) << "a body without shapes still falls";
  EXPECT_EQ(physics().OverlapCircleAll({0, 0}, 5).size(), 1u) << "only the circle, which takes the larger scale";
}

// ------------------------------------------------------------------ time and determinism

TEST_F(PhysicsTest, NoStepsAtTimeScaleZero) {
  Object* o = Box("o", {0, 5}, {1, 1}, RigidbodyType2D::Dynamic);
  world.time().SetTimeScale(0);
  Steps(20);
  EXPECT_EQ(o->transform().position().y, 5.0f);
  EXPECT_EQ(physics().stepCount(), 0);
  world.time().SetTimeScale(1);
  Steps(1);
  // The count is exactly 1, so the twenty frames spent at scale zero left no backlog of steps to
  // catch up on.
  EXPECT_EQ(physics().stepCount(), 1);
}

namespace {
/// A busy scene: a pyramid of boxes, rolling balls, a capsule, a polygon, a hinge, a kinematic
/// sweeper and a trigger with a relay that flips bodies; returns a hash of every transform.
uint64_t RunScene(int steps) {
  World w;
  w.BeginBatch();
  Object* g = w.CreateObject("ground");
  g->AddComponent<BoxCollider2D>()->SetSize({40, 1});
  Object* ramp = w.CreateObject("ramp");
  ramp->transform().SetPosition({-8, 3, 0});
  ramp->transform().SetRotation(-25);
  ramp->AddComponent<BoxCollider2D>()->SetSize({8, 0.3f});
  // The rows hold 6, 5, 4, 3, 2 and 1 boxes, 21 in all. Each row starts 0.52 further right, about
  // half the spacing of 1.05, so a box rests across the gap between two below it.
  for (int row = 0; row < 6; ++row)
    for (int i = 0; i < 6 - row; ++i) {
      Object* b = w.CreateObject("box");
      b->transform().SetPosition({4 + i * 1.05f + row * 0.52f, 1.0f + row * 1.01f, 0});
      b->AddComponent<Rigidbody2D>();
      b->AddComponent<BoxCollider2D>();
    }
  for (int i = 0; i < 5; ++i) {
    Object* ball = w.CreateObject("ball");
    ball->transform().SetPosition({-11 + i * 0.6f, 6.0f + float(i), 0});
    auto* rb = ball->AddComponent<Rigidbody2D>();
    rb->SetUseAutoMass(true);
    ball->AddComponent<CircleCollider2D>()->SetRadius(0.3f);
  }
  Object* cap = w.CreateObject("capsule");
  cap->transform().SetPosition({0, 8, 0});
  cap->transform().SetRotation(40);
  cap->AddComponent<Rigidbody2D>();
  cap->AddComponent<CapsuleCollider2D>();
  Object* poly = w.CreateObject("poly");
  poly->transform().SetPosition({1, 10, 0});
  poly->AddComponent<Rigidbody2D>();
  poly->AddComponent<PolygonCollider2D>()->SetPoints({{-1, 0}, {0, -0.5f}, {1, 0}, {0.2f, 0.1f}, {0, 1}});
  Object* beam = w.CreateObject("beam");
  beam->transform().SetPosition({-2, 5, 0});
  beam->AddComponent<Rigidbody2D>();
  beam->AddComponent<BoxCollider2D>()->SetSize({3, 0.2f});
  beam->AddComponent<HingeJoint2D>()->SetAnchor({-1.5f, 0});
  Object* sweeper = w.CreateObject("sweeper");
  sweeper->transform().SetPosition({14, 1.5f, 0});
  sweeper->AddComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Kinematic);
  sweeper->AddComponent<BoxCollider2D>()->SetSize({0.5f, 2});
  auto* mover = sweeper->AddComponent<Mover>();
  // Over 500 steps this takes the sweeper 20 units to the left, from 14 to -6, straight through
  // the pyramid.
  mover->perFrame = {-0.04f, 0};
  mover->degreesPerFrame = 0.3f;
  Object* zone = w.CreateObject("zone");
  zone->transform().SetPosition({0, 2, 0});
  auto* zc = zone->AddComponent<BoxCollider2D>();
  zc->SetSize({3, 3});
  zc->SetIsTrigger(true);
  auto* relay = zone->AddComponent<ContactLog>();
  relay->onEvent = [](ContactLog&, const std::string& kind, const Collision2D& c) {
    // The zone also touches the static ground, which has no body, so that case is left out before
    // the lookup.
    if (kind != "TriggerEnter" || !c.otherBodyObject) return;
    if (auto* rb = c.otherBodyObject->GetComponent<Rigidbody2D>()) rb->SetGravityScale(-0.5f);
  };
  w.EndBatch();
  for (int i = 0; i < steps; ++i) w.Step(kDt);

  uint64_t h = 1469598103934665603ull;  // FNV-1a over the bits of every placement
  auto mix = [&h](float f) {
    uint32_t bits;
    // The raw bits are hashed, so a difference in the last bit counts and so does the sign of a
    // zero, which a comparison of floats would miss.
    std::memcpy(&bits, &f, sizeof bits);
    for (int i = 0; i < 4; ++i) {
      h ^= (bits >> (8 * i)) & 0xffu;
      h *= 1099511628211ull;
    }
  };
  // No object here has a parent, so the roots are the whole scene. The hash depends on their
  // order, which must therefore be the same in both runs.
  for (auto& root : w.roots()) {
    const Vec3 p = root->transform().position();
    mix(p.x);
    mix(p.y);
    mix(root->transform().rotation());
  }
  return h;
}
}  // namespace

TEST_F(PhysicsTest, TwoRunsOfTheSameSceneAreBitIdentical) {
  const uint64_t first = RunScene(500);
  const uint64_t second = RunScene(500);
  EXPECT_EQ(first, second);
  // The sweeper moves in each frame, so one step fewer has to give another hash. Without this
  // check a hash that ignored the scene would pass.
  EXPECT_NE(first, RunScene(499)) << "the hash does see the motion";
}

TEST(PolygonPiecesTest, ConcavePolygonsSplitIntoTrianglesCoveringTheArea) {
  // Half the absolute sum of the cross products of neighbouring points. The sign depends on the
  // winding, so taking the absolute value lets both directions be measured alike.
  auto area = [](const std::vector<Vec2>& p) {
    float a = 0;
    for (size_t i = 0; i < p.size(); ++i) a += p[i].x * p[(i + 1) % p.size()].y - p[(i + 1) % p.size()].x * p[i].y;
    return std::fabs(a) * 0.5f;
  };
  const std::vector<Vec2> convex{{0, 0}, {2, 0}, {2, 1}, {0, 1}};
  EXPECT_EQ(PolygonCollider2D::ConvexPieces(convex).size(), 1u);
  const std::vector<Vec2> ell{{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};  // area 3
  std::vector<Vec2> clockwise(ell.rbegin(), ell.rend());
  for (const auto& poly : {ell, clockwise}) {
    auto pieces = PolygonCollider2D::ConvexPieces(poly);
    // An ear-cut polygon of n points gives n - 2 triangles, so six points give four. The total
    // area shows that they neither overlap nor leave a gap, for both windings.
    EXPECT_EQ(pieces.size(), 4u);
    float total = 0;
    for (auto& piece : pieces) total += area(piece);
    EXPECT_NEAR(total, 3.0f, 1e-5f);
  }
  std::vector<Vec2> circle;  // convex but more points than a Box2D polygon takes
  for (int i = 0; i < 12; ++i) circle.push_back({std::cos(i * kPi / 6), std::sin(i * kPi / 6)});
  // Box2D takes at most eight points per polygon, so these twelve are split into 12 - 2 = 10
  // triangles although the shape is convex. The four-point shape above stays in one piece.
  EXPECT_EQ(PolygonCollider2D::ConvexPieces(circle).size(), 10u);
  // Two points enclose no area, so the result is an empty list.
  EXPECT_TRUE(PolygonCollider2D::ConvexPieces({{0, 0}, {1, 1}}).empty());
}

}  // namespace
