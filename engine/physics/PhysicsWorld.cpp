/*
 * Runs a Box2D world in lockstep with the engine's transforms and components. A fixed step first
 * pushes transforms, colliders and joints into Box2D (Sync), steps it, writes the moved bodies
 * back (SyncOut), looks for the kinematic overlaps Box2D does not report, then settles the
 * touching pairs and calls the components' hooks. Contact callbacks keep a count per pair of
 * colliders, and events come from changes in that state. Queries sync first as well, without
 * sweeping kinematic bodies. Hooks run last, when Box2D is unlocked and inStep is off again.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/io/Log.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

namespace {

Affine2D Frame(Vec2 p, float degrees) { return Affine2D::TRS(Vec3(p.x, p.y, 0), degrees, Vec3(1, 1, 1)); }
/// A body's frame as its transform gives it now: shapes stay right while a kinematic body waits for
/// the step that sweeps it to that pose.
Affine2D BodyFrame(const Rigidbody2D& rb) {
  const Transform& t = rb.transform();
  return Frame(t.position().xy(), t.rotation());
}

// The tolerance is absolute up to 1 and relative above it: near 0.5 a difference of 0.0001 still
// passes, near 500 one of 0.05 does. Without it, rounding in the matrix products would make
// SyncCollider rebuild fixtures that have not moved on their body.
bool Near(float x, float y) { return std::fabs(x - y) <= 1e-4f * std::max({1.0f, std::fabs(x), std::fabs(y)}); }
bool Near(const Affine2D& m, const Affine2D& n) {
  return Near(m.a, n.a) && Near(m.b, n.b) && Near(m.c, n.c) && Near(m.d, n.d) && Near(m.tx, n.tx) && Near(m.ty, n.ty);
}

// Box2D asserts on coordinates it cannot work with; nothing a scene holds may get that far. Far
// beyond any stage (ten thousand screens) is as bad: sums of such values overflow in its solver.
constexpr float kWorldLimit = 1e6f;
bool Finite(float f) { return std::isfinite(f) && std::fabs(f) <= kWorldLimit; }
bool Finite(Vec2 v) { return Finite(v.x) && Finite(v.y); }
// Angles have a wider limit of their own, as they are degrees and not coordinates. NaN and
// infinity fail here as they do for positions.
bool FinitePose(Vec2 p, float degrees) { return Finite(p) && std::isfinite(degrees) && std::fabs(degrees) <= 1e9f; }
void RefusePose(const Component& c, Vec2 p) {
  Log::Error("Physics: '" + c.object()->name() + "' is at (" + std::to_string(p.x) + ", " + std::to_string(p.y) +
             "), outside the world; its body stays out of the simulation");
}

/// Creates the fixtures of one collider on its host, dropping pieces Box2D could not take.
class FixtureSink final : public ShapeSink {
 public:
  FixtureSink(b2Body* body, const b2FixtureDef& def) : body_(body), def_(def) {}
  void Circle(Vec2 center, float radius) override {
    if (!Finite(center) || !Finite(radius) || radius < 0.5f * b2_linearSlop) return;
    b2CircleShape s;
    s.m_p = ToB2(center);
    s.m_radius = radius;
    Add(s);
  }
  // Rejects what b2PolygonShape::Set cannot turn into a hull: too few or too many points, points
  // closer than the slop, or next to no area. The winding does not matter, because the area is
  // compared by its absolute value and Set computes the hull itself.
  void Polygon(const Vec2* points, int count) override {
    if (count < 3 || count > b2_maxPolygonVertices) return;
    float area = 0;
    for (int i = 0; i < count; ++i) {
      if (!Finite(points[i])) return;
      for (int j = i + 1; j < count; ++j)
        if (Vec2::Distance(points[i], points[j]) <= b2_linearSlop) return;  // Box2D would weld them
      const Vec2 u = points[i], v = points[(i + 1) % count];
      // Shoelace sum, which gives twice the signed area. The unit square (0,0), (1,0), (1,1),
      // (0,1) adds 0 + 1 + 1 + 0 = 2, hence the half below.
      area += u.x * v.y - v.x * u.y;
    }
    if (std::fabs(area) * 0.5f <= b2_linearSlop * b2_linearSlop) return;
    b2Vec2 pts[b2_maxPolygonVertices];
    for (int i = 0; i < count; ++i) pts[i] = ToB2(points[i]);
    b2PolygonShape s;
    s.Set(pts, count);
    Add(s);
  }
  void Edge(Vec2 a, Vec2 b) override {
    if (!Finite(a) || !Finite(b) || Vec2::Distance(a, b) <= b2_linearSlop) return;
    b2EdgeShape s;
    s.SetTwoSided(ToB2(a), ToB2(b));
    Add(s);
  }
  std::vector<b2Fixture*> fixtures;

 private:
  // CreateFixture clones the shape, so the callers may pass one from their stack; def_.shape
  // dangles afterwards but is set again before each use.
  void Add(const b2Shape& s) {
    def_.shape = &s;
    fixtures.push_back(body_->CreateFixture(&def_));
  }
  b2Body* body_;
  b2FixtureDef def_;
};

// Gathers candidates by bounding box alone. A fixture in found may still miss the shape asked
// about, so callers that need a true overlap test it again. Returning true keeps the query going.
struct AabbCollector final : b2QueryCallback {
  std::vector<b2Fixture*> found;
  bool ReportFixture(b2Fixture* f) override {
    found.push_back(f);
    return true;
  }
};

}  // namespace

// ====================================================================== Impl: set-up

PhysicsWorld::Impl::Impl(PhysicsWorld& o) : owner(o), world(ToB2(Physics2D::defaultGravity())) {
  world.SetContactListener(this);
  world.SetContactFilter(this);
  world.SetDestructionListener(this);
  b2BodyDef def;
  // A static body at the origin that stands in for the world: the axis locks hang on it, and so do
  // joints that name no connected body.
  ground = world.CreateBody(&def);
  matrixGeneration = Physics2D::matrixGeneration();
}

PhysicsWorld::Impl::~Impl() {
  // Every component has left by now (systems outlive the objects); clear what might remain anyway
  // so nothing points into the world about to be freed.
  for (Rigidbody2D* rb : bodies) { rb->body_ = nullptr; rb->axisLock_ = nullptr; rb->physics_ = nullptr; }
  for (Collider2D* c : colliders) {
    c->fixtures_.clear();
    c->host_ = c->staticBody_ = nullptr;
    c->physics_ = nullptr;
  }
  for (Joint2D* j : joints) { j->native_ = nullptr; j->physics_ = nullptr; }
  world.SetContactListener(nullptr);
  world.SetDestructionListener(nullptr);
}

// ====================================================================== Box2D callbacks

bool PhysicsWorld::Impl::ShouldCollide(b2Fixture* fa, b2Fixture* fb) {
  // Decides by builtLayer_, the layer stored when the fixtures were made or last re-filtered, and
  // not by the object's present layer. Code that changes the stored layer must call Refilter on
  // the fixtures, or existing contacts keep the old answer.
  Collider2D* x = ColliderOf(fa);
  Collider2D* y = ColliderOf(fb);
  if (!x || !y) return true;
  return Physics2D::LayersCollide(x->builtLayer_, y->builtLayer_);
}

// Box2D calls this for joints it destroys along with a body, not for those passed to DestroyJoint.
// Clearing the pointers keeps a later DestroyNative or UpdateAxisLock from destroying the same
// joint twice.
void PhysicsWorld::Impl::SayGoodbye(b2Joint* joint) {
  for (Joint2D* j : joints)
    if (j->native_ == joint) j->native_ = nullptr;
  for (Rigidbody2D* rb : bodies)
    if (rb->axisLock_ == joint) rb->axisLock_ = nullptr;
}

// Called when a body goes down with fixtures still on it. Once the last one is gone the collider
// has no host, and SyncCollider will rebuild it if it is still registered.
void PhysicsWorld::Impl::SayGoodbye(b2Fixture* fixture) {
  if (Collider2D* c = ColliderOf(fixture)) {
    auto& list = c->fixtures_;
    list.erase(std::remove(list.begin(), list.end(), fixture), list.end());
    if (list.empty()) c->host_ = nullptr;
  }
}

// Box2D reports contacts per pair of fixtures, while events are per pair of colliders, so the
// reports are counted. If a collider of two pieces lands on a floor, contacts goes 1, 2 and the
// Enter goes out at 1; on leaving it goes 1, 0 and the Exit goes out at 0.
void PhysicsWorld::Impl::BeginContact(b2Contact* contact) {
  Collider2D* x = ColliderOf(contact->GetFixtureA());
  Collider2D* y = ColliderOf(contact->GetFixtureB());
  if (!x || !y || x == y) return;
  uint64_t key;
  Pair& p = GetPair(*x, *y, key);
  ++p.contacts;
  if (inStep) {
    // Taken inside the callback, because the manifold and the velocities it reads can change as
    // the step goes on.
    Info info = ContactInfo(contact, p);
    Evaluate(p, &info);
  } else {
    MarkDirty(key, p);
  }
}

void PhysicsWorld::Impl::EndContact(b2Contact* contact) {
  Collider2D* x = ColliderOf(contact->GetFixtureA());
  Collider2D* y = ColliderOf(contact->GetFixtureB());
  if (!x || !y || x == y) return;
  auto it = pairs.find(Key(*x, *y));
  if (it == pairs.end()) return;
  Pair& p = it->second;
  p.contacts = std::max(0, p.contacts - 1);
  // Outside a step the shapes were removed by code: a rebuilt shape touches again in the next step
  // without an Exit and Enter, a removed one gets its Exit then.
  if (inStep) Evaluate(p, nullptr);
  else MarkDirty(it->first, p);
}

// ====================================================================== pairs and events

uint64_t PhysicsWorld::Impl::Key(const Collider2D& x, const Collider2D& y) {
  // The smaller sequence number goes into the high half, so (x, y) and (y, x) give one key: for 7
  // and 3 both orders yield (3 << 32) | 7. It relies on AddCollider having given each collider its
  // own number.
  uint32_t a = x.seq_, b = y.seq_;
  if (a > b) std::swap(a, b);
  return (uint64_t(a) << 32) | b;
}

// Copies the name, tag, id and layer beside the weak handles, so that an Exit can still describe a
// partner that has been destroyed. bodyObject is the object of the carrying Rigidbody2D, or the
// collider's own object when it has none.
PhysicsWorld::Impl::Side PhysicsWorld::Impl::MakeSide(Collider2D& c) const {
  Side s;
  Object* o = c.object();
  s.collider = Ref<Collider2D>(&c);
  s.object = Ref<Object>(o);
  Rigidbody2D* rb = c.attached_.get();
  s.bodyObject = Ref<Object>(rb ? rb->object() : o);
  s.name = o->name();
  s.tag = o->tag();
  s.objectId = o->GetInstanceID();
  s.layer = o->layer();
  return s;
}

PhysicsWorld::Impl::Pair& PhysicsWorld::Impl::GetPair(Collider2D& x, Collider2D& y, uint64_t& key) {
  key = Key(x, y);
  auto it = pairs.find(key);
  if (it != pairs.end()) return it->second;
  Pair& p = pairs[key];
  // Side a is the collider with the lower sequence number, whichever order Box2D used. The normals
  // and velocities stored in Info follow the same order, which is why ContactInfo and
  // FullKinematicPass swap theirs when needed.
  Collider2D& lo = x.seq_ < y.seq_ ? x : y;
  Collider2D& hi = x.seq_ < y.seq_ ? y : x;
  p.a = MakeSide(lo);
  p.b = MakeSide(hi);
  return p;
}

// Defers the verdict on a pair to SettlePairs. The flag keeps a key from being listed twice, and
// also keeps the pair from being erased while it waits.
void PhysicsWorld::Impl::MarkDirty(uint64_t key, Pair& p) {
  if (p.dirty) return;
  p.dirty = true;
  dirtyPairs.push_back(key);
}

// The one place where touching flips. A pair touches while Box2D counts a contact or the kinematic
// pass has marked it manual; an event is pushed when that answer differs from the last one, so
// repeated calls with an unchanged state do nothing.
void PhysicsWorld::Impl::Evaluate(Pair& p, const Info* info) {
  const bool now = p.contacts > 0 || p.manual;
  if (now == p.touching) return;
  p.touching = now;
  if (now) {
    Collider2D* x = p.a.collider.get();
    Collider2D* y = p.b.collider.get();
    // Fixed on entry and kept until the Exit, so that both ends of a contact reach the same family
    // of hooks. SettlePairs handles a collider that changes kind while touching.
    if (x && y) p.trigger = x->isTrigger_ || y->isTrigger_;
    p.enteredStep = step;
    Push(Kind::Enter, p, info);
  } else {
    Push(Kind::Exit, p, nullptr);
  }
}

void PhysicsWorld::Impl::Push(Kind kind, Pair& p, const Info* info) {
  // Refresh what is still alive, so names and bodies are current; keep the last view of the rest.
  if (Collider2D* x = p.a.collider.get()) p.a = MakeSide(*x);
  if (Collider2D* y = p.b.collider.get()) p.b = MakeSide(*y);
  Event e{kind, p.trigger, p.a, p.b, {}};
  if (info) {
    e.info = *info;
  } else {
    // No contact to read from, so the velocities are those of the host bodies, and point and
    // normal stay at their defaults. A side without a host leaves its velocity at the default too.
    Collider2D* x = p.a.collider.get();
    Collider2D* y = p.b.collider.get();
    if (x && x->host_) e.info.velA = FromB2(x->host_->GetLinearVelocity());
    if (y && y->host_) e.info.velB = FromB2(y->host_->GetLinearVelocity());
  }
  events.push_back(std::move(e));
}

PhysicsWorld::Impl::Info PhysicsWorld::Impl::ContactInfo(b2Contact* c, const Pair& p) const {
  Info info;
  b2Fixture* fa = c->GetFixtureA();
  b2Fixture* fb = c->GetFixtureB();
  const int n = c->GetManifold()->pointCount;
  // Sensors produce no manifold points, so there is no place or normal to report and the bodies'
  // own velocities have to do.
  if (n > 0 && !fa->IsSensor() && !fb->IsSensor()) {
    b2WorldManifold wm;
    c->GetWorldManifold(&wm);
    b2Vec2 pt = wm.points[0];
    // With two manifold points the middle stands for the contact: a box resting with its corners
    // at x = 1 and x = 3 reports x = 2.
    if (n > 1) pt = 0.5f * (wm.points[0] + wm.points[1]);
    info.point = FromB2(pt);
    info.normal = FromB2(wm.normal);
    info.velA = FromB2(fa->GetBody()->GetLinearVelocityFromWorldPoint(pt));
    info.velB = FromB2(fb->GetBody()->GetLinearVelocityFromWorldPoint(pt));
  } else {
    info.velA = FromB2(fa->GetBody()->GetLinearVelocity());
    info.velB = FromB2(fb->GetBody()->GetLinearVelocity());
  }
  // Box2D's normal runs from fixture A to fixture B. If fixture A belongs to side b of the pair,
  // the normal is turned and the velocities swapped, so that Info reads from a to b.
  if (ColliderOf(fa) != p.a.collider.get()) {
    info.normal = -info.normal;
    std::swap(info.velA, info.velB);
  }
  return info;
}

// Looks for a live contact of the pair to fill a Stay. The list belongs to the whole body and may
// hold contacts of its other colliders, so both ends are compared, in either order. The first
// touching match is used.
bool PhysicsWorld::Impl::FindContactInfo(Pair& p, Info& out) {
  Collider2D* x = p.a.collider.get();
  Collider2D* y = p.b.collider.get();
  if (!x || !y || !x->host_) return false;
  for (b2ContactEdge* ce = x->host_->GetContactList(); ce; ce = ce->next) {
    b2Contact* c = ce->contact;
    if (!c->IsTouching()) continue;
    Collider2D* ca = ColliderOf(c->GetFixtureA());
    Collider2D* cb = ColliderOf(c->GetFixtureB());
    if ((ca == x && cb == y) || (ca == y && cb == x)) {
      out = ContactInfo(c, p);
      return true;
    }
  }
  return false;
}

// ====================================================================== bodies

b2BodyType PhysicsWorld::Impl::InternalType(const Rigidbody2D& rb) const {
  switch (rb.bodyType_) {
    case RigidbodyType2D::Static: return b2_staticBody;
    case RigidbodyType2D::Kinematic: return b2_kinematicBody;
    case RigidbodyType2D::Dynamic: break;
  }
  // Held in place on both axes: an immovable body that still stops others.
  return HasFlag(rb.constraints_, RigidbodyConstraints2D::FreezePosition) ? b2_kinematicBody : b2_dynamicBody;
}

void PhysicsWorld::Impl::CreateBody(Rigidbody2D& rb) {
  const Transform& t = rb.transform();
  const Vec3 p = t.position();
  const float r = t.rotation();
  // On refusal body_ stays null. BuildFixtures and SyncCollider take that as a sign to leave the
  // carried colliders without fixtures, and SyncJoint to make no joint.
  if (!FinitePose(p.xy(), r)) {
    RefusePose(rb, p.xy());
    return;
  }
  b2BodyDef def;
  def.type = InternalType(rb);
  def.position.Set(p.x, p.y);
  def.angle = r * kDeg2Rad;
  // Box2D asserts on negative or non-finite damping.
  def.linearDamping = std::isfinite(rb.drag_) ? std::max(0.0f, rb.drag_) : 0.0f;
  def.angularDamping = std::isfinite(rb.angularDrag_) ? std::max(0.0f, rb.angularDrag_) : 0.0f;
  def.gravityScale = std::isfinite(rb.gravityScale_) ? rb.gravityScale_ : 1.0f;
  def.fixedRotation = rb.freezeRotation();
  def.bullet = rb.collisionDetection_ == CollisionDetectionMode2D::Continuous;
  // A dynamic body frozen on both axes runs as a kinematic one. Kinematic bodies move by their
  // velocity without resistance, so handing it the pending velocity would make the frozen body
  // drift.
  const bool held = rb.bodyType_ == RigidbodyType2D::Dynamic && def.type == b2_kinematicBody;
  if (def.type != b2_staticBody && !held) {
    def.linearVelocity = ToB2(rb.pendingVelocity_);
    def.angularVelocity = rb.pendingAngularVelocity_ * kDeg2Rad;
  }
  def.userData.pointer = reinterpret_cast<uintptr_t>(&rb);
  rb.body_ = world.CreateBody(&def);
  // The pose just given to Box2D is recorded, so the next Sync sees no difference and does not
  // teleport the body to where it already is.
  rb.syncedPos_ = {p.x, p.y};
  rb.syncedRot_ = r;
  rb.driven_ = false;
  UpdateAxisLock(rb);
}

// Takes a body out of the simulation but keeps its velocity in the pending fields for a later
// CreateBody. While the body is driven, its Box2D velocity is just the one that sweeps it to its
// target, so the saved one is kept instead. Angular velocity is radians in Box2D and in the saved
// field, degrees in the pending one.
void PhysicsWorld::Impl::ReleaseBody(Rigidbody2D& rb) {
  b2Body* b = rb.body_;
  if (!b) return;
  rb.pendingVelocity_ = rb.driven_ ? rb.savedVelocity_ : FromB2(b->GetLinearVelocity());
  rb.pendingAngularVelocity_ = (rb.driven_ ? rb.savedAngularVelocity_ : b->GetAngularVelocity()) * kRad2Deg;
  rb.driven_ = false;
  DestroyJointsOn(b);
  // Cleared before the fixtures go, so that RemoveFixtures does not recompute the mass of a body
  // about to be destroyed after each collider.
  rb.body_ = nullptr;
  for (Collider2D* c : colliders)
    if (c->host_ == b) RemoveFixtures(*c);
  world.DestroyBody(b);
}

// Box2D would free these joints together with the body. Destroying them first clears the pointers
// held by joints and axis locks, and DestroyNative wakes both linked bodies.
void PhysicsWorld::Impl::DestroyJointsOn(b2Body* body) {
  for (Joint2D* j : joints)
    if (j->native_ && (j->native_->GetBodyA() == body || j->native_->GetBodyB() == body)) DestroyNative(*j);
  for (Rigidbody2D* rb : bodies)
    if (rb->axisLock_ && (rb->axisLock_->GetBodyA() == body || rb->axisLock_->GetBodyB() == body)) {
      world.DestroyJoint(rb->axisLock_);
      rb->axisLock_ = nullptr;
    }
}

void PhysicsWorld::Impl::ApplyBodyType(Rigidbody2D& rb) {
  b2Body* b = rb.body_;
  if (!b) return;
  // The type is settled first, since ApplyMass and UpdateAxisLock act on dynamic bodies and return
  // early for the others. A body held on both axes also loses its velocity, because as a kinematic
  // body it would go on moving with it.
  const b2BodyType want = InternalType(rb);
  if (b->GetType() != want) b->SetType(want);
  if (rb.bodyType_ == RigidbodyType2D::Dynamic && want == b2_kinematicBody) {
    b->SetLinearVelocity(b2Vec2(0, 0));
    b->SetAngularVelocity(0);
  }
  b->SetFixedRotation(rb.freezeRotation());
  ApplyMass(rb);
  UpdateAxisLock(rb);
  b->SetAwake(true);
}

// Sets the body's mass from its fixtures' densities or, without auto mass, from mass_ with the
// same centre and the inertia scaled to match. It must run again whenever fixtures come or go, as
// Box2D then recomputes the mass from density.
void PhysicsWorld::Impl::ApplyMass(Rigidbody2D& rb) {
  b2Body* b = rb.body_;
  if (!b || b->GetType() != b2_dynamicBody) return;
  b->ResetMassData();  // from the fixtures' densities
  if (rb.useAutoMass_) return;
  b2MassData md;
  b->GetMassData(&md);  // md.I is about the body origin
  // Keeps a zero or negative mass_ above zero, since the value goes straight to SetMassData.
  const float m = std::max(rb.mass_, 1e-6f);
  const float cc = b2Dot(md.center, md.center);
  b2MassData out;
  out.mass = m;
  out.center = md.center;
  out.I = 0;
  if (md.mass > 0) {
    const float aboutCenter = md.I - md.mass * cc;
    // Inertia about the centre scales with the mass, then moves back to the origin, where
    // SetMassData expects it. With density mass 2, centre (1, 0) and I = 3, the part about the
    // centre is 3 - 2 * 1 = 1; for mass 6 it becomes 1 * (6 / 2) + 6 * 1 = 9.
    if (aboutCenter > 0) out.I = aboutCenter * (m / md.mass) + m * cc;
  }
  b->SetMassData(&out);
}

// Rebuilds the joint that holds a dynamic body on one axis. The old one goes first in every case,
// so the call also serves to remove a lock that no longer applies.
void PhysicsWorld::Impl::UpdateAxisLock(Rigidbody2D& rb) {
  if (rb.axisLock_) {
    world.DestroyJoint(rb.axisLock_);
    rb.axisLock_ = nullptr;
  }
  b2Body* b = rb.body_;
  if (!b || b->GetType() != b2_dynamicBody) return;
  const bool fx = HasFlag(rb.constraints_, RigidbodyConstraints2D::FreezePositionX);
  const bool fy = HasFlag(rb.constraints_, RigidbodyConstraints2D::FreezePositionY);
  if (fx == fy) return;  // neither, or both (then the body is held as a whole)
  // A wheel joint without a spring keeps the body's origin on a line and leaves it free to turn.
  b2WheelJointDef def;
  def.bodyA = ground;
  def.bodyB = b;
  def.localAnchorA = b->GetPosition();
  def.localAnchorB.SetZero();
  // The axis is the direction that stays free: with X frozen the body slides along (0, 1) through
  // its present position.
  def.localAxisA = fx ? b2Vec2(0, 1) : b2Vec2(1, 0);
  def.collideConnected = true;
  rb.axisLock_ = world.CreateJoint(&def);
  b2Vec2 v = b->GetLinearVelocity();
  // Speed along the frozen axis is dropped at once, so the solver does not have to absorb it
  // through the joint.
  if (fx) v.x = 0;
  else v.y = 0;
  b->SetLinearVelocity(v);
}

// Wakes the bodies that must notice a change to this one. The contact list covers those that
// already have a contact, the box query those nearby that have none yet. A sleeping body would
// otherwise stay asleep, for instance hanging in the air after its floor has moved away.
void PhysicsWorld::Impl::WakeAround(b2Body* body) {
  for (b2ContactEdge* ce = body->GetContactList(); ce; ce = ce->next) ce->other->SetAwake(true);
  AabbCollector near;
  for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext())
    for (int i = 0, n = f->GetShape()->GetChildCount(); i < n; ++i) world.QueryAABB(&near, f->GetAABB(i));
  for (b2Fixture* f : near.found)
    if (f->GetBody() != body) f->GetBody()->SetAwake(true);
}

// Puts a body at a pose without sweeping, so nothing in between is hit. rb.body_ must be set; Sync
// checks that before calling.
void PhysicsWorld::Impl::Teleport(Rigidbody2D& rb, Vec2 p, float degrees) {
  b2Body* b = rb.body_;
  if (!FinitePose(p, degrees)) {
    RefusePose(rb, p);
    rb.syncedPos_ = p;  // refused once, not every step
    rb.syncedRot_ = degrees;
    return;
  }
  // A static body does not wake others by itself, so the surroundings are woken twice: here around
  // the old place and after the move around the new one.
  if (b->GetType() == b2_staticBody) WakeAround(b);  // partners that may lose the contact
  b->SetTransform(ToB2(p), degrees * kDeg2Rad);
  if (b->GetType() == b2_staticBody) WakeAround(b);
  else b->SetAwake(true);
  rb.syncedPos_ = p;
  rb.syncedRot_ = degrees;
  if (rb.axisLock_) UpdateAxisLock(rb);  // the held line goes through the new place
}

// ====================================================================== colliders

Rigidbody2D* PhysicsWorld::Impl::BodyFor(const Collider2D& c) const {
  // The nearest Rigidbody2D from the collider's own object upwards carries it, so a child with a
  // body of its own does not belong to its parent's.
  for (Object* o = c.object(); o; o = o->parent())
    if (auto* rb = o->GetComponent<Rigidbody2D>()) return rb;
  return nullptr;
}

void PhysicsWorld::Impl::RemoveFixtures(Collider2D& c) {
  b2Body* host = c.host_;
  if (!host) {
    c.fixtures_.clear();
    return;
  }
  // The list is moved out and the member emptied before the fixtures are destroyed, so c holds no
  // pointer to a freed fixture while Box2D calls back into EndContact.
  auto fixtures = std::move(c.fixtures_);
  c.fixtures_.clear();
  for (b2Fixture* f : fixtures) host->DestroyFixture(f);
  c.host_ = nullptr;
  Rigidbody2D* rb = c.attached_.get();
  c.attached_.reset();
  if (rb && rb->body_ == host) ApplyMass(*rb);  // Box2D recomputed the mass from what is left
}

void PhysicsWorld::Impl::DestroyStaticBody(Collider2D& c) {
  if (!c.staticBody_) return;
  // Fixtures go before their body, so the collider's host_ and fixtures_ are cleared in the normal
  // way.
  if (c.host_ == c.staticBody_) RemoveFixtures(c);
  world.DestroyBody(c.staticBody_);
  c.staticBody_ = nullptr;
}

// Makes a collider's fixtures anew, on its Rigidbody2D's body or, without one, on a static body of
// its own. The shapes are built in the host's frame, and that relation is kept in builtToBody_ for
// SyncCollider to compare. The old contacts end through EndContact, which outside a step only
// marks the pairs dirty.
void PhysicsWorld::Impl::BuildFixtures(Collider2D& c) {
  RemoveFixtures(c);
  c.shapeDirty_ = false;
  Rigidbody2D* rb = BodyFor(c);
  const Transform& t = c.transform();
  b2Body* host = nullptr;
  Affine2D frame;
  if (rb) {
    if (!rb->body_) return;  // carried by a body that is out of the simulation
    host = rb->body_;
    frame = BodyFrame(*rb);
    DestroyStaticBody(c);
  } else {
    const Vec2 p = t.position().xy();
    const float r = t.rotation();
    if (!FinitePose(p, r)) {
      if (p != c.staticPos_ || r != c.staticRot_) RefusePose(c, p);  // once per place
      DestroyStaticBody(c);
      c.host_ = nullptr;
      c.staticPos_ = p;
      c.staticRot_ = r;
      return;
    }
    if (!c.staticBody_) {
      b2BodyDef def;
      def.position = ToB2(p);
      def.angle = r * kDeg2Rad;
      c.staticBody_ = world.CreateBody(&def);
    } else if (p != c.staticPos_ || r != c.staticRot_) {
      c.staticBody_->SetTransform(ToB2(p), r * kDeg2Rad);
    }
    c.staticPos_ = p;
    c.staticRot_ = r;
    host = c.staticBody_;
    frame = Frame(p, r);
  }
  // Takes points from the collider's local space to the world and on into the host's frame, which
  // carries no scale. The collider's scale therefore ends up in the shape itself, and a change of
  // scale means a rebuild.
  const Affine2D toBody = frame.Inverse() * t.LocalToWorld();
  b2FixtureDef def;
  // Triggers get no density, so they add nothing to the mass of the body. Negative values of
  // density, friction and bounciness are raised to 0.
  def.density = c.isTrigger_ ? 0.0f : std::max(0.0f, c.density_);
  def.friction = std::max(0.0f, c.material_.friction);
  def.restitution = std::max(0.0f, c.material_.bounciness);
  def.isSensor = c.isTrigger_;
  def.userData.pointer = reinterpret_cast<uintptr_t>(&c);
  c.builtLayer_ = c.object()->layer();
  FixtureSink sink(host, def);
  c.BuildShapes(toBody, sink);
  c.fixtures_ = std::move(sink.fixtures);
  c.host_ = host;  // even with no piece (a zero size): built for this body, nothing to redo
  c.attached_ = Ref<Rigidbody2D>(rb);
  c.builtToBody_ = toBody;
  if (rb) ApplyMass(*rb);
  if (!c.fixtures_.empty() && host->GetType() != b2_dynamicBody) WakeAround(host);  // resting bodies must notice it
}

// Brings one collider up to date with the least work: nothing, a re-filter when just the layer
// changed, a move of its static body, or a full rebuild. It must come after the bodies have been
// synced, as it compares against their body_ and pose.
void PhysicsWorld::Impl::SyncCollider(Collider2D& c) {
  Rigidbody2D* rb = BodyFor(c);
  const Transform& t = c.transform();
  bool rebuild = c.shapeDirty_;
  Affine2D frame;
  if (rb) {
    if (!rb->body_) {
      if (c.host_) RemoveFixtures(c);
      DestroyStaticBody(c);
      return;
    }
    // The collider was moved under another body, or its body was made anew, so its fixtures sit on
    // the wrong host.
    if (c.host_ != rb->body_ || c.attached_.get() != rb) rebuild = true;
    frame = BodyFrame(*rb);
  } else {
    if (!c.staticBody_ || c.host_ != c.staticBody_ || c.attached_) rebuild = true;
    const Vec2 p = t.position().xy();
    const float r = t.rotation();
    // An unusable pose goes to BuildFixtures, which reports it and drops the static body, and does
    // not reach SetTransform below.
    if (!rebuild && (p != c.staticPos_ || r != c.staticRot_) && !FinitePose(p, r)) rebuild = true;
    if (!rebuild && (p != c.staticPos_ || r != c.staticRot_)) {
      WakeAround(c.staticBody_);
      c.staticBody_->SetTransform(ToB2(p), r * kDeg2Rad);
      c.staticPos_ = p;
      c.staticRot_ = r;
      WakeAround(c.staticBody_);
    }
    frame = Frame(p, r);
  }
  // Catches a collider that moved, turned or was scaled relative to its host. When host and
  // collider move together the product stays the same, so a moving body does not cause rebuilds.
  if (!rebuild && !Near(frame.Inverse() * t.LocalToWorld(), c.builtToBody_)) rebuild = true;
  if (rebuild) {
    BuildFixtures(c);
    return;
  }
  const int layer = c.object()->layer();
  if (layer != c.builtLayer_) {
    // Stored before Refilter, because ShouldCollide reads builtLayer_ when Box2D asks again.
    c.builtLayer_ = layer;
    for (b2Fixture* f : c.fixtures_) f->Refilter();
  }
}

// ====================================================================== joints

void PhysicsWorld::Impl::DestroyNative(Joint2D& j) {
  if (!j.native_) return;
  b2Joint* n = j.native_;
  j.native_ = nullptr;
  n->GetBodyA()->SetAwake(true);
  n->GetBodyB()->SetAwake(true);
  world.DestroyJoint(n);
}

void PhysicsWorld::Impl::SyncJoint(Joint2D& j) {
  Rigidbody2D* own = j.object()->GetComponent<Rigidbody2D>();
  Rigidbody2D* other = j.connectedBody_.get();
  b2Body* a = own ? own->body_ : nullptr;
  // With no connected body the joint hangs on ground, but not if one had been assigned and is
  // gone: then b is null and the joint links nothing, so the object is not suddenly pinned to the
  // world.
  b2Body* b = other ? other->body_ : (j.connectedAssigned_ ? nullptr : ground);
  if (j.native_) {
    b2Body* na = j.native_->GetBodyA();
    b2Body* nb = j.native_->GetBodyB();
    // Either order counts as the same link, so the test does not depend on which end CreateNative
    // makes body A.
    const bool same = (na == a && nb == b) || (na == b && nb == a);
    if (same && !j.dirty_) {
      j.Refresh();
      return;
    }
    DestroyNative(j);
  }
  // Nothing to link yet. The joint stays without a native one and is tried again at the next sync,
  // for instance once its body exists.
  if (!a || !b || a == b) return;
  Joint2D::Frame f;
  f.own = a;
  f.other = b;
  f.ownObject = j.object();
  f.collide = j.enableCollision_;
  f.ownAnchor = j.transform().TransformPoint(Vec3(j.anchor_)).xy();
  if (j.autoConfigureConnectedAnchor_) {
    f.otherAnchor = f.ownAnchor;
    // The connected anchor is written back in the other body's local space, or in world space when
    // there is no other body. The branch below reads it by the same rule.
    j.connectedAnchor_ = other ? other->transform().InverseTransformPoint(Vec3(f.ownAnchor)).xy() : f.ownAnchor;
  } else {
    f.otherAnchor = other ? other->transform().TransformPoint(Vec3(j.connectedAnchor_)).xy() : j.connectedAnchor_;
  }
  j.native_ = j.CreateNative(world, f);
  j.dirty_ = false;
  if (j.native_) {
    j.native_->GetUserData().pointer = reinterpret_cast<uintptr_t>(&j);
    a->SetAwake(true);
    b->SetAwake(true);
  }
}

// ====================================================================== the step

void PhysicsWorld::Impl::Sync(bool forStep, float dt) {
  if (Physics2D::matrixGeneration() != matrixGeneration) {
    matrixGeneration = Physics2D::matrixGeneration();
    for (Collider2D* c : colliders)
      for (b2Fixture* f : c->fixtures_) f->Refilter();
  }
  // Destroyed components leave the simulation now; their hooks come at the end of the frame.
  for (Joint2D* j : joints)
    if (!j->IsAlive()) DestroyNative(*j);
  for (Rigidbody2D* rb : bodies)
    if (!rb->IsAlive()) ReleaseBody(*rb);
  for (Collider2D* c : colliders)
    if (!c->IsAlive()) {
      RemoveFixtures(*c);
      DestroyStaticBody(*c);
    }

  for (Rigidbody2D* rb : bodies) {
    if (!rb->IsAlive() || !rb->body_) continue;
    const Transform& t = rb->transform();
    const Vec2 p = t.position().xy();
    const float r = t.rotation();
    // Exact comparison with the pose last exchanged: a difference means code moved the transform
    // since then, not the simulation.
    if (p == rb->syncedPos_ && r == rb->syncedRot_) continue;
    if (rb->bodyType_ != RigidbodyType2D::Kinematic) {
      Teleport(*rb, p, r);
      continue;
    }
    // syncedPos_ is left as it is, so the next real step still sees the difference and makes the
    // sweep.
    if (!forStep) continue;  // a kinematic body sweeps to its new pose during the step
    if (!FinitePose(p, r)) {
      Teleport(*rb, p, r);  // refuses it
      continue;
    }
    b2Body* b = rb->body_;
    rb->driven_ = true;
    rb->driveTarget_ = p;
    rb->driveTargetRot_ = r;
    rb->savedVelocity_ = FromB2(b->GetLinearVelocity());
    rb->savedAngularVelocity_ = b->GetAngularVelocity();
    const float inv = 1.0f / dt;
    // The velocity that covers the way in one step: 0.1 units with dt = 0.02 gives 5 units per
    // second. Moving by velocity lets the body push dynamic ones on its way, where a teleport
    // would not. SyncOut puts the saved velocity back.
    b->SetLinearVelocity(inv * (ToB2(p) - b->GetPosition()));
    b->SetAngularVelocity((r * kDeg2Rad - b->GetAngle()) * inv);
    b->SetAwake(true);
    rb->syncedPos_ = p;
    rb->syncedRot_ = r;
  }

  for (Collider2D* c : colliders)
    if (c->IsAlive()) SyncCollider(*c);
  for (Joint2D* j : joints)
    if (j->IsAlive()) SyncJoint(*j);
}

// Writes the simulated poses to the transforms after the step. Driven bodies get their own
// velocity back and leave their transform alone, since that was the source of the motion. Static
// bodies and resting kinematic ones are skipped.
void PhysicsWorld::Impl::SyncOut() {
  // Parents first: writing a parent moves its children's transforms.
  std::vector<std::pair<int, Rigidbody2D*>> order;
  order.reserve(bodies.size());
  for (Rigidbody2D* rb : bodies) {
    if (!rb->IsAlive() || !rb->body_) continue;
    int depth = 0;
    for (Object* o = rb->object()->parent(); o; o = o->parent()) ++depth;
    order.emplace_back(depth, rb);
  }
  std::stable_sort(order.begin(), order.end(), [](auto& x, auto& y) { return x.first < y.first; });
  for (auto& [depth, rb] : order) {
    b2Body* b = rb->body_;
    if (rb->driven_) {
      rb->driven_ = false;
      b->SetLinearVelocity(ToB2(rb->savedVelocity_));
      b->SetAngularVelocity(rb->savedAngularVelocity_);
      // Land exactly on the transform's pose (Box2D also caps a step's travel).
      const b2Vec2 target = ToB2(rb->driveTarget_);
      const float angle = rb->driveTargetRot_ * kDeg2Rad;
      if (b->GetPosition() != target || b->GetAngle() != angle) b->SetTransform(target, angle);
      continue;
    }
    if (b->GetType() == b2_staticBody) continue;
    if (b->GetType() == b2_kinematicBody && b->GetLinearVelocity() == b2Vec2(0, 0) && b->GetAngularVelocity() == 0)
      continue;
    Transform& t = rb->transform();
    const b2Vec2 bp = b->GetPosition();
    // z is kept, as Box2D knows nothing of it.
    t.SetPosition({bp.x, bp.y, t.position().z});
    t.SetRotation(b->GetAngle() * kRad2Deg);
    // Read back from the transform instead of taken from Box2D: rounding under a parent may change
    // the value slightly, and the exact comparison in Sync would take that for a move by code.
    rb->syncedPos_ = t.position().xy();
    rb->syncedRot_ = t.rotation();
  }
}

// Box2D makes no contacts between two bodies that are not dynamic, so kinematic bodies with full
// contacts are tested here by hand against static and kinematic ones. It runs after SyncOut, when
// driven bodies stand on their targets. The overlaps are collected first; pairs that ended get
// their Exit, then the found ones are evaluated.
void PhysicsWorld::Impl::FullKinematicPass() {
  struct Found {
    uint64_t key;
    Collider2D* x;
    Collider2D* y;
    Info info;
  };
  std::vector<Found> found;
  std::set<uint64_t> keys;
  AabbCollector near;
  for (Rigidbody2D* rb : bodies) {
    b2Body* body = rb->body_;
    if (!body || !rb->IsAlive() || rb->bodyType_ != RigidbodyType2D::Kinematic || !rb->fullKinematicContacts_) continue;
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
      Collider2D* x = ColliderOf(f);
      if (!x) continue;
      for (int ci = 0, cn = f->GetShape()->GetChildCount(); ci < cn; ++ci) {
        near.found.clear();
        world.QueryAABB(&near, f->GetAABB(ci));
        for (b2Fixture* g : near.found) {
          b2Body* other = g->GetBody();
          if (other == body || other->GetType() == b2_dynamicBody) continue;  // Box2D reports those itself
          Collider2D* y = ColliderOf(g);
          // A box query does not go through the contact filter, so the layer matrix has to be
          // asked here.
          if (!y || y == x || !ShouldCollide(f, g)) continue;
          const uint64_t key = Key(*x, *y);
          // One entry per pair is enough: the first overlapping piece supplies the info, and
          // further pieces of the same two colliders are passed over.
          if (keys.count(key)) continue;
          for (int gi = 0, gn = g->GetShape()->GetChildCount(); gi < gn; ++gi) {
            if (!b2TestOverlap(f->GetShape(), ci, g->GetShape(), gi, body->GetTransform(), other->GetTransform()))
              continue;
            b2DistanceInput in;
            in.proxyA.Set(f->GetShape(), ci);
            in.proxyB.Set(g->GetShape(), gi);
            in.transformA = body->GetTransform();
            in.transformB = other->GetTransform();
            in.useRadii = true;
            b2SimplexCache cache;
            cache.count = 0;
            b2DistanceOutput out;
            b2Distance(&out, &cache, &in);
            Info info;
            info.point = FromB2(out.pointA);
            info.normal = (FromB2(out.pointB) - FromB2(out.pointA)).Normalized();
            info.velA = FromB2(body->GetLinearVelocity());
            info.velB = FromB2(other->GetLinearVelocity());
            keys.insert(key);
            found.push_back({key, x, y, info});
            break;
          }
        }
      }
    }
  }
  // manualPairs holds the result of the previous step; what is no longer found loses its mark. A
  // pair that Box2D still counts a contact for keeps touching.
  for (uint64_t key : manualPairs) {
    if (keys.count(key)) continue;
    auto it = pairs.find(key);
    if (it == pairs.end()) continue;
    it->second.manual = false;
    Evaluate(it->second, nullptr);
  }
  // Sorted by key, so the order of events depends on the colliders' sequence numbers and not on
  // the order in which the box query reported them.
  std::sort(found.begin(), found.end(), [](const Found& u, const Found& v) { return u.key < v.key; });
  for (Found& fd : found) {
    uint64_t key;
    Pair& p = GetPair(*fd.x, *fd.y, key);
    if (fd.x != p.a.collider.get()) {
      fd.info.normal = -fd.info.normal;
      std::swap(fd.info.velA, fd.info.velB);
    }
    p.manual = true;
    Evaluate(p, &fd.info);
  }
  manualPairs = std::move(keys);
}

// Closes the step's bookkeeping once contacts are final. Pairs changed by code between steps are
// judged now, pairs that go on touching get their Stay, and idle ones are dropped. Evaluating the
// dirty pairs first matters: a collider removed between steps gets its Exit here and no Stay.
void PhysicsWorld::Impl::SettlePairs() {
  auto dirty = std::move(dirtyPairs);
  dirtyPairs.clear();
  for (uint64_t key : dirty) {
    auto it = pairs.find(key);
    if (it == pairs.end()) continue;
    it->second.dirty = false;
    Evaluate(it->second, nullptr);
  }
  for (auto& [key, p] : pairs) {
    if (!p.touching) continue;
    Collider2D* x = p.a.collider.get();
    Collider2D* y = p.b.collider.get();
    if (!x || !y) continue;
    const bool trigger = x->isTrigger_ || y->isTrigger_;
    if (trigger != p.trigger) {  // the pair changed kind: close the old contact, open the new one
      Push(Kind::Exit, p, nullptr);
      p.trigger = trigger;
      p.enteredStep = step;
      Push(Kind::Enter, p, nullptr);
      continue;
    }
    // No Stay in the step of the Enter: a pair entered in step 10 gets its first Stay in step 11.
    if (p.enteredStep >= step) continue;
    Info info;
    // Triggers have no manifold to search for, and a pair known just from the kinematic pass has
    // no Box2D contact, so both go out with the bodies' velocities alone.
    if (!p.trigger && FindContactInfo(p, info)) Push(Kind::Stay, p, &info);
    else Push(Kind::Stay, p, nullptr);
  }
  for (auto it = pairs.begin(); it != pairs.end();) {
    const Pair& p = it->second;
    // A pair is kept as long as something may still refer to it: a contact, a manual mark or a
    // place in the dirty list.
    if (!p.touching && p.contacts == 0 && !p.manual && !p.dirty) it = pairs.erase(it);
    else ++it;
  }
}

namespace {
void Call(Component& c, bool trigger, int kind, const Collision2D& col) {
  if (trigger) {
    if (kind == 0) c.OnTriggerEnter2D(col);
    else if (kind == 1) c.OnTriggerStay2D(col);
    else c.OnTriggerExit2D(col);
  } else {
    if (kind == 0) c.OnCollisionEnter2D(col);
    else if (kind == 1) c.OnCollisionStay2D(col);
    else c.OnCollisionExit2D(col);
  }
}

void DeliverTo(Object* o, bool trigger, int kind, const Collision2D& col) {
  // The target is checked at each delivery, as an earlier hook of the same step may have destroyed
  // or deactivated it.
  if (!o || !o->IsAlive() || !o->activeInHierarchy()) return;
  // Hooks may add or destroy components: walk a snapshot of weak handles.
  std::vector<Ref<Component>> list;
  list.reserve(o->components().size());
  for (auto& c : o->components()) list.emplace_back(c.get());
  for (auto& r : list) {
    Component* c = r.get();
    if (c && c->isActiveAndEnabled()) Call(*c, trigger, kind, col);
  }
}
}  // namespace

// Sends each event to both sides, each seen from its own end. The list is moved out first, so a
// hook that leads to new events cannot change the one being walked.
void PhysicsWorld::Impl::Deliver() {
  auto list = std::move(events);
  events.clear();
  for (const Event& e : list) {
    const int kind = e.kind == Kind::Enter ? 0 : (e.kind == Kind::Stay ? 1 : 2);
    for (int side = 0; side < 2; ++side) {
      const Side& self = side == 0 ? e.a : e.b;
      const Side& other = side == 0 ? e.b : e.a;
      // A collider that is gone gets no call itself, but its partner still does, with the name,
      // tag and id saved in the event.
      if (!self.collider) continue;
      Collision2D col;
      col.otherObject = other.object;
      col.otherCollider = Ref<Component>(other.collider);
      col.otherBodyObject = other.bodyObject;
      col.collider = Ref<Component>(self.collider);
      col.point = e.info.point;
      col.normal = side == 0 ? e.info.normal : -e.info.normal;
      // The velocity of the other as seen from self. If a moves at (2, 0) and b rests, a receives
      // (-2, 0) and b receives (2, 0). The normal is turned in the same way and points from self
      // to the other.
      col.relativeVelocity = side == 0 ? e.info.velB - e.info.velA : e.info.velA - e.info.velB;
      col.otherName = other.name;
      col.otherTag = other.tag;
      col.otherInstanceId = other.objectId;
      col.otherLayer = other.layer;
      Object* own = self.object.get();
      DeliverTo(own, e.trigger, kind, col);
      Object* bodyObject = self.bodyObject.get();
      // The object with the body hears of contacts on its child colliders too, but not twice when
      // the collider sits on that same object. The collider is checked again because the hooks
      // just called may have destroyed it.
      if (bodyObject != own && self.collider) DeliverTo(bodyObject, e.trigger, kind, col);
    }
  }
}

// ====================================================================== queries

bool PhysicsWorld::Impl::Accepts(Collider2D* c, uint32_t layerMask) const {
  if (!c || !c->isActiveAndEnabled()) return false;
  if (c->isTrigger_ && !Physics2D::queriesHitTriggers()) return false;
  const int layer = c->object()->layer();
  return layer >= 0 && layer < 32 && (layerMask & (1u << layer));
}

// Finds colliders whose shape truly overlaps the given one, which is in world coordinates, hence
// the identity transform. The box query narrows the field, then each piece is tested exactly. A
// collider is listed once however many of its pieces overlap.
std::vector<Collider2D*> PhysicsWorld::Impl::Overlap(const b2Shape& shape, uint32_t layerMask) {
  Sync(false, 0);
  b2Transform xf;
  xf.SetIdentity();
  b2AABB box;
  shape.ComputeAABB(&box, xf, 0);
  AabbCollector near;
  world.QueryAABB(&near, box);
  std::vector<Collider2D*> hits;
  for (b2Fixture* f : near.found) {
    Collider2D* c = ColliderOf(f);
    if (!Accepts(c, layerMask)) continue;
    if (std::find(hits.begin(), hits.end(), c) != hits.end()) continue;
    for (int i = 0, n = f->GetShape()->GetChildCount(); i < n; ++i)
      if (b2TestOverlap(&shape, 0, f->GetShape(), i, xf, f->GetBody()->GetTransform())) {
        hits.push_back(c);
        break;
      }
  }
  // Ordered by sequence number, so the result is stable and OverlapCircle, which takes the front,
  // returns the collider registered first.
  std::sort(hits.begin(), hits.end(), [](Collider2D* u, Collider2D* v) { return u->seq_ < v->seq_; });
  return hits;
}

// ====================================================================== PhysicsWorld

PhysicsWorld::PhysicsWorld(World& world) : world_(&world), impl_(std::make_unique<Impl>(*this)) {}

// Defined where Impl is a complete type, which unique_ptr needs in order to delete it.
PhysicsWorld::~PhysicsWorld() = default;

Vec2 PhysicsWorld::gravity() const { return FromB2(impl_->world.GetGravity()); }

void PhysicsWorld::SetGravity(Vec2 g) {
  impl_->world.SetGravity(ToB2(g));
  // Sleeping bodies are left out of the solver and would not feel the new gravity until something
  // else woke them.
  for (b2Body* b = impl_->world.GetBodyList(); b; b = b->GetNext()) b->SetAwake(true);
}

long long PhysicsWorld::stepCount() const { return impl_->step; }

void PhysicsWorld::OnFixedStep(float dt) {
  // Written this way round so that NaN is turned away as well; Sync divides by dt.
  if (!(dt > 0)) return;
  Impl& m = *impl_;
  m.Sync(true, dt);
  // Counted before the step, so that the events of this step carry its number in enteredStep and
  // SettlePairs can tell new pairs from old ones.
  ++m.step;
  m.inStep = true;
  m.world.Step(dt, velocityIterations, positionIterations);
  m.SyncOut();
  m.FullKinematicPass();
  // Turned off before the hooks run: fixtures they remove then mark their pairs dirty for the next
  // step and do not push events at once.
  m.inStep = false;
  m.SettlePairs();
  m.Deliver();
}

void PhysicsWorld::SyncTransforms() { impl_->Sync(false, 0); }

Collider2D* PhysicsWorld::OverlapCircle(Vec2 point, float radius, uint32_t layerMask) {
  auto hits = OverlapCircleAll(point, radius, layerMask);
  return hits.empty() ? nullptr : hits.front();
}

std::vector<Collider2D*> PhysicsWorld::OverlapCircleAll(Vec2 point, float radius, uint32_t layerMask) {
  // The negated test also turns away a NaN radius. A radius of 0 is allowed and asks about the
  // point itself.
  if (!Finite(point) || !(radius >= 0)) return {};
  b2CircleShape s;
  s.m_p = ToB2(point);
  s.m_radius = radius;
  return impl_->Overlap(s, layerMask);
}

Collider2D* PhysicsWorld::OverlapPoint(Vec2 point, uint32_t layerMask) {
  if (!Finite(point)) return nullptr;
  impl_->Sync(false, 0);
  b2AABB box;
  box.lowerBound = ToB2(point);
  box.upperBound = ToB2(point);
  AabbCollector near;
  impl_->world.QueryAABB(&near, box);
  Collider2D* best = nullptr;
  for (b2Fixture* f : near.found) {
    Collider2D* c = ColliderOf(f);
    // Skipping colliders that cannot beat the best one saves the exact test. The lowest sequence
    // number wins, as in OverlapCircle.
    if (!impl_->Accepts(c, layerMask) || (best && best->seq_ <= c->seq_)) continue;
    if (f->TestPoint(ToB2(point))) best = c;
  }
  return best;
}

RaycastHit2D PhysicsWorld::Raycast(Vec2 origin, Vec2 direction, float distance, uint32_t layerMask) {
  RaycastHit2D hit;
  const Vec2 dir = direction.Normalized();
  // The default distance is infinity, which Box2D cannot work with, so a ray ends after a million
  // units at the latest.
  const float len = std::min(distance, 1e6f);
  if (!Finite(origin) || dir == Vec2{} || !(len > 0)) return hit;
  impl_->Sync(false, 0);
  struct Callback final : b2RayCastCallback {
    Impl* impl;
    uint32_t mask;
    RaycastHit2D* hit;
    float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
      Collider2D* c = ColliderOf(f);
      if (!impl->Accepts(c, mask)) return -1;  // ignore and go on
      // Two colliders hit at the same fraction: the one with the lower sequence number stays,
      // whatever order Box2D reports them in. Returning the fraction shortens the ray to this hit,
      // so farther ones drop out and the last one stored is the nearest.
      if (hit->collider && fraction == hit->fraction && hit->collider->seq_ < c->seq_) return fraction;
      hit->collider = c;
      hit->point = FromB2(point);
      hit->normal = FromB2(normal);
      hit->fraction = fraction;
      return fraction;
    }
  } cb;
  cb.impl = impl_.get();
  cb.mask = layerMask;
  cb.hit = &hit;
  impl_->world.RayCast(&cb, ToB2(origin), ToB2(origin + dir * len));
  // The fraction is a share of len, the capped length: 0.25 on a ray of 10 units gives a distance
  // of 2.5.
  if (hit.collider) hit.distance = hit.fraction * len;
  return hit;
}

bool PhysicsWorld::AreTouching(const Collider2D& a, const Collider2D& b) const {
  // Answers from the pairs as last evaluated and does not sync, so a transform moved since the
  // last step has no effect yet.
  auto it = impl_->pairs.find(Impl::Key(a, b));
  return it != impl_->pairs.end() && it->second.touching;
}

bool PhysicsWorld::IsTouchingLayers(const Collider2D& c, uint32_t layerMask) const {
  for (auto& [key, p] : impl_->pairs) {
    if (!p.touching) continue;
    const Impl::Side* other = nullptr;
    if (p.a.collider.get() == &c) other = &p.b;
    else if (p.b.collider.get() == &c) other = &p.a;
    if (!other || !other->collider) continue;
    // The layer is read from the object now, not from the copy in the pair, which may date from an
    // earlier step.
    const int layer = other->collider->object()->layer();
    if (layer >= 0 && layer < 32 && (layerMask & (1u << layer))) return true;
  }
  return false;
}

// ---- registration (from the components' enable and disable hooks)

void PhysicsWorld::AddBody(Rigidbody2D& rb) {
  Impl& m = *impl_;
  // Guards against a double entry, which would sync and write back the body twice per step.
  if (std::find(m.bodies.begin(), m.bodies.end(), &rb) == m.bodies.end()) m.bodies.push_back(&rb);
  rb.physics_ = this;
  m.CreateBody(rb);
  // A body added at run time takes over the colliders it now carries.
  for (Collider2D* c : m.colliders)
    if (c->IsAlive() && m.BodyFor(*c) == &rb) m.BuildFixtures(*c);
  // BuildFixtures has already set the mass for each collider taken over; this call covers a body
  // that carries none.
  m.ApplyMass(rb);
}

void PhysicsWorld::RemoveBody(Rigidbody2D& rb) {
  Impl& m = *impl_;
  // The colliders it carried lose their fixtures here. They stay registered, and the next sync
  // finds out where they belong.
  m.ReleaseBody(rb);
  m.bodies.erase(std::remove(m.bodies.begin(), m.bodies.end(), &rb), m.bodies.end());
  rb.physics_ = nullptr;
}

void PhysicsWorld::AddCollider(Collider2D& c) {
  Impl& m = *impl_;
  // The number is given once and kept when the collider is disabled and enabled again, so its pair
  // keys and its place in query results do not change.
  if (c.seq_ == 0) c.seq_ = m.nextSeq++;
  if (std::find(m.colliders.begin(), m.colliders.end(), &c) == m.colliders.end()) m.colliders.push_back(&c);
  c.physics_ = this;
  m.BuildFixtures(c);
}

void PhysicsWorld::RemoveCollider(Collider2D& c) {
  Impl& m = *impl_;
  // Comes while c is still registered; the contacts that end here mark their pairs dirty, and the
  // partners get their Exit in the next step.
  m.RemoveFixtures(c);
  m.DestroyStaticBody(c);
  m.colliders.erase(std::remove(m.colliders.begin(), m.colliders.end(), &c), m.colliders.end());
  c.physics_ = nullptr;
}

void PhysicsWorld::AddJoint(Joint2D& j) {
  Impl& m = *impl_;
  // Made at the next sync, once the code that added it has set it up.
  if (std::find(m.joints.begin(), m.joints.end(), &j) == m.joints.end()) m.joints.push_back(&j);
  j.physics_ = this;
  // Makes the next SyncJoint build the joint afresh, even if a native one were still there for the
  // same two bodies.
  j.dirty_ = true;
  if (!j.object()->GetComponent<Rigidbody2D>())
    Log::Warning("Joint on '" + j.object()->name() + "' has no Rigidbody2D on its object: it links nothing");
}

void PhysicsWorld::RemoveJoint(Joint2D& j) {
  Impl& m = *impl_;
  // The native joint holds a pointer back to j in its user data, so it has to go before j leaves
  // the list.
  m.DestroyNative(j);
  m.joints.erase(std::remove(m.joints.begin(), m.joints.end(), &j), m.joints.end());
  j.physics_ = nullptr;
}

}  // namespace engine
