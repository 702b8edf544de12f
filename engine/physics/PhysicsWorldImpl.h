#pragma once
// Private to engine/physics: the Box2D side of PhysicsWorld. Not for game code.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include "engine/physics/Collider2D.h"
#include "engine/physics/Joint2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

inline b2Vec2 ToB2(Vec2 v) { return {v.x, v.y}; }
inline Vec2 FromB2(const b2Vec2& v) { return {v.x, v.y}; }
inline Collider2D* ColliderOf(b2Fixture* f) { return reinterpret_cast<Collider2D*>(f->GetUserData().pointer); }

struct PhysicsWorld::Impl final : b2ContactListener, b2ContactFilter, b2DestructionListener {
  /// One side of a contact pair, kept readable after its objects are gone.
  struct Side {
    Ref<Collider2D> collider;
    Ref<Object> object;
    Ref<Object> bodyObject;
    std::string name, tag;
    int objectId = 0;
    int layer = 0;
  };
  /// Two colliders that touch or have just stopped; `a` has the lower creation rank.
  struct Pair {
    Side a, b;
    int contacts = 0;     // touching Box2D contacts between their shapes
    bool manual = false;  // overlapping in the full-kinematic check
    bool touching = false;
    bool trigger = false;
    bool dirty = false;   // shapes were removed outside a step: settle after the next one
    long long enteredStep = -1;
  };
  struct Info {
    Vec2 point{}, normal{};  // normal from a to b
    Vec2 velA{}, velB{};
  };
  enum class Kind { Enter, Stay, Exit };
  struct Event {
    Kind kind;
    bool trigger;
    Side a, b;
    Info info;
  };

  explicit Impl(PhysicsWorld& owner);
  ~Impl() override;

  // ---- Box2D callbacks
  void BeginContact(b2Contact* contact) override;
  void EndContact(b2Contact* contact) override;
  bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;
  void SayGoodbye(b2Joint* joint) override;
  void SayGoodbye(b2Fixture* fixture) override;

  // ---- bodies
  b2BodyType InternalType(const Rigidbody2D& rb) const;
  void CreateBody(Rigidbody2D& rb);
  void ReleaseBody(Rigidbody2D& rb);
  void ApplyBodyType(Rigidbody2D& rb);
  void ApplyMass(Rigidbody2D& rb);
  void UpdateAxisLock(Rigidbody2D& rb);
  void Teleport(Rigidbody2D& rb, Vec2 p, float degrees);
  void WakeAround(b2Body* body);
  void DestroyJointsOn(b2Body* body);

  // ---- colliders
  Rigidbody2D* BodyFor(const Collider2D& c) const;
  void RemoveFixtures(Collider2D& c);
  void BuildFixtures(Collider2D& c);
  void DestroyStaticBody(Collider2D& c);
  void SyncCollider(Collider2D& c);

  // ---- joints
  void SyncJoint(Joint2D& j);
  void DestroyNative(Joint2D& j);

  // ---- steps
  void Sync(bool forStep, float dt);
  void SyncOut();
  void FullKinematicPass();
  void SettlePairs();
  void Deliver();

  // ---- pairs and events
  static uint64_t Key(const Collider2D& x, const Collider2D& y);
  Side MakeSide(Collider2D& c) const;
  Pair& GetPair(Collider2D& x, Collider2D& y, uint64_t& key);
  void Evaluate(Pair& p, const Info* info);
  void Push(Kind kind, Pair& p, const Info* info);
  bool FindContactInfo(Pair& p, Info& out);
  Info ContactInfo(b2Contact* c, const Pair& p) const;
  void MarkDirty(uint64_t key, Pair& p);

  // ---- queries
  /// Every accepted collider overlapping the shape (placed in world space), earliest made first.
  std::vector<Collider2D*> Overlap(const b2Shape& shape, uint32_t layerMask);
  bool Accepts(Collider2D* c, uint32_t layerMask) const;

  PhysicsWorld& owner;
  b2World world;
  b2Body* ground = nullptr;  // fixed point of the world for joints without a connected body
  bool inStep = false;
  long long step = 0;
  uint32_t nextSeq = 1;
  unsigned matrixGeneration = 0;
  std::vector<Rigidbody2D*> bodies;   // registration order
  std::vector<Collider2D*> colliders;
  std::vector<Joint2D*> joints;
  std::map<uint64_t, Pair> pairs;
  std::vector<uint64_t> dirtyPairs;
  std::set<uint64_t> manualPairs;
  std::vector<Event> events;
};

}  // namespace engine
