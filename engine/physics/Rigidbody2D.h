#pragma once
// A 2-D rigid body. It carries the colliders of its object and of its descendants that have no
// nearer body of their own; its transform and the simulation are kept in step (see PhysicsWorld).
//
// Units: world units, seconds, kilograms; rotation and angular velocity in degrees (per second).
//
// Body types (switchable at any time, from contact callbacks too):
//   Dynamic   moved by forces, gravity and contacts;
//   Kinematic moved only by its velocity or by its transform; it pushes dynamic bodies and is not
//             pushed. Box2D reports nothing between two non-dynamic bodies; with
//             fullKinematicContacts on, this body reports contacts and triggers with static and
//             kinematic colliders too (no physical response);
//   Static    never moves in the simulation (teleported when its transform is moved).
// Switching type keeps the velocity (except to Static, which zeroes it) and clears pending forces.
//
// Constraints: FreezeRotation keeps the angle; FreezePositionX or FreezePositionY alone keep that
// coordinate; FreezePosition (both) and FreezeAll hold a dynamic body completely still: it then
// behaves as an immovable body (kinematic with zero velocity) and ignores forces and velocity until
// the constraint is released.
//
// Mass: with useAutoMass the mass comes from the colliders' densities (triggers weigh nothing),
// else `mass` is used, its centre and inertia still following the colliders' shapes.
//
// A disabled Rigidbody2D, or one on an inactive object, is out of the simulation with all the
// colliders it carries. Velocity, forces and the like on a body out of the simulation: the
// velocity is kept for when it comes in, forces are dropped.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/physics/PhysicsWorld.h"

class b2Body;
class b2Joint;

namespace engine {

class Collider2D;

enum class RigidbodyType2D { Dynamic = 0, Kinematic = 1, Static = 2 };
STORYBET_ENUM_RANGE(RigidbodyType2D, Dynamic, Static)

/// Bit flags; scene files give the integer.
enum class RigidbodyConstraints2D {
  None = 0,
  FreezePositionX = 1,
  FreezePositionY = 2,
  FreezePosition = 3,
  FreezeRotation = 4,
  FreezeAll = 7,
};
constexpr RigidbodyConstraints2D operator|(RigidbodyConstraints2D a, RigidbodyConstraints2D b) {
  return RigidbodyConstraints2D(int(a) | int(b));
}
constexpr bool HasFlag(RigidbodyConstraints2D set, RigidbodyConstraints2D flag) {
  return (int(set) & int(flag)) == int(flag);
}

/// Force: applied over the next physics step only (dv = F * dt / m). Impulse: at once (dv = J / m).
enum class ForceMode2D { Force = 0, Impulse = 1 };
/// Continuous also sweeps this body against other moving bodies (against static ones always).
enum class CollisionDetectionMode2D { Discrete = 0, Continuous = 1 };
STORYBET_ENUM_RANGE(ForceMode2D, Force, Impulse)
STORYBET_ENUM_RANGE(CollisionDetectionMode2D, Discrete, Continuous)
/// Any combination of the freeze flags.
template <>
struct EnumValues<RigidbodyConstraints2D> {
  static constexpr bool Known(long long v) { return (v & ~7LL) == 0; }
};

class Rigidbody2D : public Component {
  static std::string NotNegative(const float& v) { return v >= 0 ? std::string() : "a negative value is not allowed here"; }

 public:
  template <class Self>
  static void DescribeFields(FieldList<Self>& f) {
    f.Add("bodyType", &Rigidbody2D::bodyType_);
    f.Add("mass", &Rigidbody2D::mass_, NotNegative);
    f.Add("useAutoMass", &Rigidbody2D::useAutoMass_);
    f.Add("drag", &Rigidbody2D::drag_, NotNegative);
    f.Add("angularDrag", &Rigidbody2D::angularDrag_, NotNegative);
    f.Add("gravityScale", &Rigidbody2D::gravityScale_);
    f.Add("constraints", &Rigidbody2D::constraints_);
    f.Add("collisionDetectionMode", &Rigidbody2D::collisionDetection_);
    f.Add("fullKinematicContacts", &Rigidbody2D::fullKinematicContacts_);
  }
  ~Rigidbody2D() override;

  // ---- type and settings
  RigidbodyType2D bodyType() const { return bodyType_; }
  void SetBodyType(RigidbodyType2D type);
  bool isKinematic() const { return bodyType_ == RigidbodyType2D::Kinematic; }
  /// true: Kinematic; false: Dynamic.
  void SetIsKinematic(bool kinematic) { SetBodyType(kinematic ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic); }
  float gravityScale() const { return gravityScale_; }
  void SetGravityScale(float scale);
  RigidbodyConstraints2D constraints() const { return constraints_; }
  void SetConstraints(RigidbodyConstraints2D c);
  bool freezeRotation() const { return HasFlag(constraints_, RigidbodyConstraints2D::FreezeRotation); }
  void SetFreezeRotation(bool freeze);
  /// Linear and angular damping (per second).
  float drag() const { return drag_; }
  void SetDrag(float d);
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float d);
  CollisionDetectionMode2D collisionDetectionMode() const { return collisionDetection_; }
  void SetCollisionDetectionMode(CollisionDetectionMode2D mode);
  bool fullKinematicContacts() const { return fullKinematicContacts_; }
  /// Kinematic bodies only: also report contacts and triggers with static and kinematic colliders,
  /// found by an overlap test after each step (Enter on the step they start to overlap).
  void SetFullKinematicContacts(bool on) { fullKinematicContacts_ = on; }

  // ---- mass
  /// The body's mass in the simulation (the `mass` setting, or the colliders' with useAutoMass;
  /// 0 for non-dynamic bodies in the simulation). Out of the simulation: the setting.
  float mass() const;
  /// Sets the mass (> 0) and turns useAutoMass off.
  void SetMass(float mass);
  bool useAutoMass() const { return useAutoMass_; }
  void SetUseAutoMass(bool on);
  /// Rotational inertia about the centre of mass (kg * units^2); 0 when rotation is frozen.
  float inertia() const;
  Vec2 worldCenterOfMass() const;

  // ---- motion
  /// Linear velocity, units per second.
  Vec2 velocity() const;
  void SetVelocity(Vec2 v);
  /// Angular velocity, degrees per second (counter-clockwise positive).
  float angularVelocity() const;
  void SetAngularVelocity(float degreesPerSecond);
  /// Dynamic bodies in the simulation only; Force acts on the next step only (one-off).
  void AddForce(Vec2 force, ForceMode2D mode = ForceMode2D::Force);
  void AddForceAtPosition(Vec2 force, Vec2 worldPoint, ForceMode2D mode = ForceMode2D::Force);
  /// Torque in N * units (Force: dw = T * dt / I radians per second; Impulse: dw = T / I).
  void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);
  /// The body's pose in the simulation (world): equals the transform's after each step.
  Vec2 position() const;
  float rotation() const;
  bool IsSleeping() const;
  void WakeUp();
  void Sleep();

  /// In the simulation now.
  bool simulated() const { return body_ != nullptr; }
  /// The colliders this body carries now (creation order).
  std::vector<Collider2D*> GetAttachedColliders() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  friend struct PhysicsWorld::Impl;

  // serialised settings
  RigidbodyType2D bodyType_ = RigidbodyType2D::Dynamic;
  float mass_ = 1.0f;
  bool useAutoMass_ = false;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  float gravityScale_ = 1.0f;
  RigidbodyConstraints2D constraints_ = RigidbodyConstraints2D::None;
  CollisionDetectionMode2D collisionDetection_ = CollisionDetectionMode2D::Discrete;
  bool fullKinematicContacts_ = false;

  // simulation state
  PhysicsWorld* physics_ = nullptr;
  b2Body* body_ = nullptr;
  b2Joint* axisLock_ = nullptr;   // holds one coordinate for FreezePositionX / FreezePositionY
  Vec2 pendingVelocity_{};        // kept while out of the simulation
  float pendingAngularVelocity_ = 0;
  Vec2 syncedPos_{};              // the transform's world pose at the last sync
  float syncedRot_ = 0;
  bool driven_ = false;           // moving to a transform pose during this step
  Vec2 driveTarget_{};
  float driveTargetRot_ = 0;
  Vec2 savedVelocity_{};
  float savedAngularVelocity_ = 0;
};

}  // namespace engine
