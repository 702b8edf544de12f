#pragma once
// Keeps the two anchors `distance` apart (Box2D distance joint); with maxDistanceOnly they may come
// closer (a rope). With autoConfigureDistance the distance is the one between the anchors when the
// joint is made (then readable through distance()). Unlike the other joints, the connected anchor
// is not auto-configured by default: it is the connected body's origin.
#include "engine/physics/Joint2D.h"

namespace engine {

class DistanceJoint2D : public Joint2D {
 public:
  template <class Self>
  static void DescribeFields(FieldList<Self>& f) {
    Joint2D::DescribeFields(f);
    f.Add("distance", &DistanceJoint2D::distance_);
    f.Add("autoConfigureDistance", &DistanceJoint2D::autoConfigureDistance_);
    f.Add("maxDistanceOnly", &DistanceJoint2D::maxDistanceOnly_);
  }
  DistanceJoint2D() { SetAutoConfigureConnectedAnchor(false); }
  float distance() const { return distance_; }
  /// Sets the distance and turns autoConfigureDistance off.
  void SetDistance(float d);
  bool autoConfigureDistance() const { return autoConfigureDistance_; }
  void SetAutoConfigureDistance(bool on) { autoConfigureDistance_ = on; MarkDirty(); }
  bool maxDistanceOnly() const { return maxDistanceOnly_; }
  void SetMaxDistanceOnly(bool on);

 protected:
  b2Joint* CreateNative(b2World& world, const Frame& frame) override;

 private:
  void Apply();
  float distance_ = 1.0f;
  bool autoConfigureDistance_ = true;
  bool maxDistanceOnly_ = false;
};

}  // namespace engine
