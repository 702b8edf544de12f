#pragma once
// A pin (Box2D revolute joint) at the anchor: the two bodies keep that point in common and turn
// freely about it. The joint angle is the own body's rotation relative to the connected one (the
// world without one), 0 when the joint was made, counter-clockwise positive; the motor drives that
// angle at motorSpeed degrees per second.
#include "engine/physics/Joint2D.h"

namespace engine {

class HingeJoint2D : public Joint2D {
 public:
  template <class Self>
  static void DescribeFields(FieldList<Self>& f) {
    Joint2D::DescribeFields(f);
    f.Add("useMotor", &HingeJoint2D::useMotor_);
    f.Add("motor", &HingeJoint2D::motor_);
    f.Add("useLimits", &HingeJoint2D::useLimits_);
    f.Add("limits", &HingeJoint2D::limits_);
  }
  bool useMotor() const { return useMotor_; }
  void SetUseMotor(bool on);
  const JointMotor2D& motor() const { return motor_; }
  void SetMotor(const JointMotor2D& m);
  bool useLimits() const { return useLimits_; }
  void SetUseLimits(bool on);
  const JointAngleLimits2D& limits() const { return limits_; }
  void SetLimits(const JointAngleLimits2D& l);
  /// Degrees, and degrees per second (0 while not connected).
  float jointAngle() const;
  float jointSpeed() const;

 protected:
  b2Joint* CreateNative(b2World& world, const Frame& frame) override;

 private:
  void Apply();
  bool useMotor_ = false;
  JointMotor2D motor_{};
  bool useLimits_ = false;
  JointAngleLimits2D limits_{};
};

}  // namespace engine
