#pragma once
// The 2-D physics of one World (a WorldSystem, made on first use by any body, collider or joint).
//
// One physics step (OnFixedStep, every fixedDeltaTime = 0.02 game seconds; none at time scale 0):
//   1. sync in: structural changes (new, removed, re-parented or reshaped colliders, bodies, joints;
//      layer changes) are applied; a collider follows its object's lossy scale, flips included.
//      Bodies whose transform was moved by code since the last step follow it: dynamic and static
//      ones are teleported; kinematic ones are given, for this step only, the velocity that brings
//      them to the new pose, so they sweep and push like a moving body (their own velocity comes
//      back after the step, and they end exactly on the transform's pose).
//   2. the simulation advances by dt (8 velocity and 3 position iterations by default);
//   3. sync out: dynamic bodies, and kinematic bodies moved by their own velocity, write their pose
//      to their transform (parents before children); z and scale are left as they were;
//   4. full-kinematic overlap checks (see Rigidbody2D::SetFullKinematicContacts);
//   5. contact and trigger events of the step are delivered, in the order they arose, then the
//      Stay events of every pair that was touching before the step and still is.
//
// Events: per pair of colliders (however many shapes each has), Enter once when they start to
// touch, Stay on every later step while they touch (sleeping bodies included), Exit once when they
// stop, also when either collider is disabled, destroyed or loses its body (that Exit comes after
// the next step). Rebuilding a collider (resized, re-scaled, re-attached) does not break a contact
// that goes on. A pair is a trigger pair when either collider is a trigger.
// Each event goes to both sides: to every active and enabled component on the collider's object,
// then on its body's object when that is another object; the Collision2D names the other collider.
// A side whose collider was destroyed gets nothing; the other side still gets its Exit (its Refs
// to the destroyed side read empty, the name, tag and ids are kept in the Collision2D).
// Callbacks run after the simulation step, outside the Box2D world's lock: they may destroy,
// disable, add or change bodies and colliders freely. Destroyed objects leave the simulation at the
// next step; disabled or deactivated ones at once.
//
// Determinism: the same scene driven by the same inputs gives bit-identical results.
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/Physics2D.h"

namespace engine {

class Collider2D;
class Rigidbody2D;
class Joint2D;

class PhysicsWorld : public WorldSystem {
 public:
  explicit PhysicsWorld(World& world);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  World& world() const { return *world_; }

  /// World units per second squared; starts at Physics2D::defaultGravity().
  Vec2 gravity() const;
  void SetGravity(Vec2 g);
  int velocityIterations = 8;
  int positionIterations = 3;

  /// Runs one physics step of `dt` seconds (the world calls this; tests may too).
  void OnFixedStep(float dt) override;
  /// Physics steps run so far.
  long long stepCount() const;

  // ---- queries. They first apply pending structural changes and teleports (not the sweeps of
  // kinematic bodies, which wait for the step). Disabled colliders are never found; triggers only
  // while Physics2D::queriesHitTriggers(). With several hits, the earliest-made collider comes first.

  /// The first collider overlapping the circle whose object's layer is in `layerMask`, or nullptr.
  Collider2D* OverlapCircle(Vec2 point, float radius, uint32_t layerMask = kAllLayers);
  std::vector<Collider2D*> OverlapCircleAll(Vec2 point, float radius, uint32_t layerMask = kAllLayers);
  /// The first collider containing the point.
  Collider2D* OverlapPoint(Vec2 point, uint32_t layerMask = kAllLayers);
  /// The nearest collider crossed by the ray (direction need not be unit; zero: no hit). A ray that
  /// starts inside a collider does not report that collider.
  RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance = std::numeric_limits<float>::infinity(),
                       uint32_t layerMask = kAllLayers);
  /// Applies pending structural changes now (what the queries do first).
  void SyncTransforms();

  /// Whether the two colliders are touching now (as last reported by the events).
  bool AreTouching(const Collider2D& a, const Collider2D& b) const;
  /// Whether the collider touches any collider on a layer of the mask.
  bool IsTouchingLayers(const Collider2D& c, uint32_t layerMask) const;

  struct Impl;

 private:
  friend class Rigidbody2D;
  friend class Collider2D;
  friend class Joint2D;
  void AddBody(Rigidbody2D& rb);
  void RemoveBody(Rigidbody2D& rb);
  void AddCollider(Collider2D& c);
  void RemoveCollider(Collider2D& c);
  void AddJoint(Joint2D& j);
  void RemoveJoint(Joint2D& j);

  World* world_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
