#pragma once
// A wheel (Box2D wheel joint): the connected body (the wheel) keeps its connected anchor on the
// line through the own body's (the chassis') anchor along the suspension axis, sprung along it,
// and turns freely; the motor turns the wheel relative to the chassis at motorSpeed degrees per
// second (counter-clockwise positive).
#include "engine/physics/Joint2D.h"

namespace engine {

class WheelJoint2D : public Joint2D {
 public:
  template <class Self>
  static void DescribeFields(FieldList<Self>& f) {
    Joint2D::DescribeFields(f);
    f.Add("useMotor", &WheelJoint2D::useMotor_);
    f.Add("motor", &WheelJoint2D::motor_);
    f.Add("suspension", &WheelJoint2D::suspension_);
  }
  bool useMotor() const { return useMotor_; }
  void SetUseMotor(bool on);
  const JointMotor2D& motor() const { return motor_; }
  void SetMotor(const JointMotor2D& m);
  const JointSuspension2D& suspension() const { return suspension_; }
  /// The spring and axis are taken when the joint is made: changing them remakes it.
  void SetSuspension(const JointSuspension2D& s);
  /// Wheel rotation speed relative to the chassis, degrees per second (0 while not connected).
  float jointSpeed() const;
  /// Spring travel along the axis, units.
  float jointTranslation() const;

 protected:
  b2Joint* CreateNative(b2World& world, const Frame& frame) override;
  void Refresh() override;

 private:
  void Apply();
  bool useMotor_ = false;
  JointMotor2D motor_{};
  JointSuspension2D suspension_{};
};

}  // namespace engine
