#pragma once
// A weld (Box2D weld joint): the two bodies keep the relative pose they had when the joint was
// made. frequency 0 is rigid; above 0 the angle springs back at that frequency (Hz).
#include "engine/physics/Joint2D.h"

namespace engine {

class FixedJoint2D : public Joint2D {
 public:
  template <class Self>
  static void DescribeFields(FieldList<Self>& f) {
    Joint2D::DescribeFields(f);
    f.Add("dampingRatio", &FixedJoint2D::dampingRatio_);
    f.Add("frequency", &FixedJoint2D::frequency_);
  }
  float dampingRatio() const { return dampingRatio_; }
  void SetDampingRatio(float r) { dampingRatio_ = r; MarkDirty(); }
  float frequency() const { return frequency_; }
  void SetFrequency(float hz) { frequency_ = hz; MarkDirty(); }

 protected:
  b2Joint* CreateNative(b2World& world, const Frame& frame) override;
  void Refresh() override;

 private:
  float dampingRatio_ = 0;
  float frequency_ = 0;
};

}  // namespace engine
