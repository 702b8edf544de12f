#pragma once
// Base of the 2-D joints. A joint sits on an object with a Rigidbody2D (its own body) and links it
// to `connectedBody`, or to a fixed point of the world when that is left empty. A joint whose
// connected body was set and then destroyed is gone (it does not fall back to the world).
//
// `anchor` is in the own object's space; `connectedAnchor` in the connected body's object space
// (world space without a connected body). With autoConfigureConnectedAnchor the connected anchor is
// taken, when the joint is made, as the world point of `anchor`.
// The joint is made at the first physics step (or query) that finds both bodies in the simulation,
// from the poses they have then (angle limits count from the angle at that moment); it is remade
// when either body leaves and comes back, or when a setting that shapes it changes.
#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

class b2Body;
class b2Joint;
class b2World;

namespace engine {

class Joint2D : public Component {
 public:
  template <class Self>
  static void DescribeFields(FieldList<Self>& f) {
    f.Add("connectedBody", &Joint2D::connectedBody_);
    f.Add("enableCollision", &Joint2D::enableCollision_);
    f.Add("anchor", &Joint2D::anchor_);
    f.Add("connectedAnchor", &Joint2D::connectedAnchor_);
    f.Add("autoConfigureConnectedAnchor", &Joint2D::autoConfigureConnectedAnchor_);
  }
  ~Joint2D() override;

  Rigidbody2D* connectedBody() const { return connectedBody_.get(); }
  /// Relinks the joint (remade at the next step).
  void SetConnectedBody(Rigidbody2D* body);
  /// Whether the two linked bodies collide with each other (default false).
  bool enableCollision() const { return enableCollision_; }
  void SetEnableCollision(bool on);
  Vec2 anchor() const { return anchor_; }
  void SetAnchor(Vec2 a);
  Vec2 connectedAnchor() const { return connectedAnchor_; }
  void SetConnectedAnchor(Vec2 a);
  bool autoConfigureConnectedAnchor() const { return autoConfigureConnectedAnchor_; }
  void SetAutoConfigureConnectedAnchor(bool on);

  /// The Rigidbody2D on this joint's object.
  Rigidbody2D* attachedRigidbody() const;
  /// The joint is in the simulation now.
  bool isConnected() const { return native_ != nullptr; }

  void OnEnable() override;
  void OnDisable() override;

  /// What a joint type needs to make its Box2D joint.
  struct Frame {
    b2Body* own = nullptr;        ///< this joint's body
    b2Body* other = nullptr;      ///< the connected body, or the world's fixed body
    Vec2 ownAnchor{};             ///< world position of `anchor`
    Vec2 otherAnchor{};           ///< world position of the connected anchor
    const Object* ownObject = nullptr;
    bool collide = false;
  };

 protected:
  virtual b2Joint* CreateNative(b2World& world, const Frame& frame) = 0;
  /// Called before each step while connected: springs follow the bodies' current masses (a body
  /// that was kinematic when the joint was made has none).
  virtual void Refresh() {}
  b2Joint* native() const { return native_; }
  /// Subclasses call this when a setting needs the joint remade.
  void MarkDirty() { dirty_ = true; }

 private:
  friend class PhysicsWorld;
  friend struct PhysicsWorld::Impl;

  Ref<Rigidbody2D> connectedBody_;
  bool enableCollision_ = false;
  Vec2 anchor_{};
  Vec2 connectedAnchor_{};
  bool autoConfigureConnectedAnchor_ = true;

  PhysicsWorld* physics_ = nullptr;
  b2Joint* native_ = nullptr;
  bool connectedAssigned_ = false;  // a connected body was given (so an empty Ref means it died)
  bool dirty_ = true;
};

/// Motor of a hinge or wheel: target speed in degrees per second, torque limit in N * units.
struct JointMotor2D {
  float motorSpeed = 0;
  float maxMotorTorque = 10000;
  template <class Self>
  static void DescribeFields(FieldList<Self>& f) {
    f.Add("motorSpeed", &JointMotor2D::motorSpeed);
    f.Add("maxMotorTorque", &JointMotor2D::maxMotorTorque);
  }
};

/// Angle limits of a hinge in degrees, relative to its angle when the joint was made.
struct JointAngleLimits2D {
  float min = 0;
  float max = 359;
  template <class Self>
  static void DescribeFields(FieldList<Self>& f) {
    f.Add("min", &JointAngleLimits2D::min);
    f.Add("max", &JointAngleLimits2D::max);
  }
};

/// Spring of a wheel along its axis: `angle` (degrees) is the axis in the own object's space
/// (90: along its y axis); frequency 0 makes the suspension rigid.
struct JointSuspension2D {
  float dampingRatio = 0.7f;
  float frequency = 2.0f;
  float angle = 90.0f;
  template <class Self>
  static void DescribeFields(FieldList<Self>& f) {
    f.Add("dampingRatio", &JointSuspension2D::dampingRatio);
    f.Add("frequency", &JointSuspension2D::frequency);
    f.Add("angle", &JointSuspension2D::angle);
  }
};

}  // namespace engine
