#pragma once
// Placement of a scene object: local position, z rotation and scale relative to its parent.
// World values are derived on demand from the parent chain. Rotation is in degrees about z; a
// negative x scale is how a figure faces left. Euler x and y are stored for data that sets them
// but play no part in 2D placement.
#include "engine/core/Math.h"

namespace engine {

class Object;

class Transform {
 public:
  explicit Transform(Object* owner) : owner_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  Object* object() const { return owner_; }
  /// The parent's transform, or nullptr at the root.
  Transform* parent() const;
  void SetParent(Transform* parent, bool worldPositionStays = true);

  // ---- local placement
  Vec3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vec3 p) { localPosition_ = p; }
  /// Local rotation about z, degrees.
  float localRotation() const { return localEuler_.z; }
  void SetLocalRotation(float degrees) { localEuler_.z = degrees; }
  Vec3 localEulerAngles() const { return localEuler_; }
  void SetLocalEulerAngles(Vec3 e) { localEuler_ = e; }
  Vec3 localScale() const { return localScale_; }
  void SetLocalScale(Vec3 s) { localScale_ = s; }

  // ---- world placement
  Vec3 position() const;
  void SetPosition(Vec3 p);
  /// World rotation about z in degrees: the sum of the chain's local rotations (scale plays no part).
  float rotation() const;
  void SetRotation(float degrees);
  Vec3 eulerAngles() const;
  void SetEulerAngles(Vec3 e);
  /// World scale as the product of the chain's local scales (exact without rotated non-uniform parents).
  Vec3 lossyScale() const;

  /// Local-to-world matrix.
  Affine2D LocalToWorld() const;
  Affine2D WorldToLocal() const { return LocalToWorld().Inverse(); }
  Vec3 TransformPoint(Vec3 local) const { return LocalToWorld().Apply(local); }
  Vec3 InverseTransformPoint(Vec3 world) const { return WorldToLocal().Apply(world); }
  /// Unit vector of the local x axis in world space (follows rotation and the sign of the scale).
  Vec2 right() const;

  void Translate(Vec3 d) { SetPosition(position() + d); }

  // ---- hierarchy shortcuts
  int childCount() const;
  Transform* GetChild(int index) const;
  Transform* Find(const char* path) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  void SetAsFirstSibling();

 private:
  Object* owner_;
  Vec3 localPosition_{};
  Vec3 localEuler_{};
  Vec3 localScale_{1, 1, 1};
};

}  // namespace engine
