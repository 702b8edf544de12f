#pragma once
// Base of the 2-D colliders. A collider's shape is given in its object's space (offset and size
// follow the transform's lossy scale, flips included) and carried by the nearest Rigidbody2D on its
// object or an ancestor; with no body in the parent chain it is static. A collider whose nearest
// body is disabled is out of the simulation.
//
// Changes of shape, offset, trigger flag, density or material apply at the next physics step (or
// the next query); enabling, disabling and destroying act as World.h says, and leave the simulation
// at once (destroy: at the next step).
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/physics/PhysicsMaterial2D.h"
#include "engine/physics/PhysicsWorld.h"

class b2Body;
class b2Fixture;

namespace engine {

class Rigidbody2D;

/// Receives the convex pieces of a collider, already placed in its body's frame.
class ShapeSink {
 public:
  virtual ~ShapeSink() = default;
  virtual void Circle(Vec2 center, float radius) = 0;
  /// A convex polygon of 3..8 points in any winding; degenerate ones are dropped.
  virtual void Polygon(const Vec2* points, int count) = 0;
  /// A two-sided segment.
  virtual void Edge(Vec2 a, Vec2 b) = 0;
};

class Collider2D : public Component {
 public:
  template <class Self>
  static void DescribeFields(FieldList<Self>& f) {
    f.Add("isTrigger", &Collider2D::isTrigger_);
    f.Add("offset", &Collider2D::offset_);
    f.Add("density", &Collider2D::density_);
    f.Add("material", &Collider2D::material_);
  }
  ~Collider2D() override;

  bool isTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool trigger);
  /// Shape offset in the object's space.
  Vec2 offset() const { return offset_; }
  void SetOffset(Vec2 offset);
  /// Mass per unit area, used by bodies with useAutoMass and for the centre and inertia otherwise.
  float density() const { return density_; }
  void SetDensity(float density);
  const PhysicsMaterial2D& material() const { return material_; }
  void SetMaterial(const PhysicsMaterial2D& m);
  float friction() const { return material_.friction; }
  float bounciness() const { return material_.bounciness; }

  /// The nearest Rigidbody2D on its object or an ancestor (what carries it), or nullptr: static.
  Rigidbody2D* attachedRigidbody() const;
  /// In the simulation now (has shapes on a body).
  bool simulated() const { return !fixtures_.empty(); }
  /// Whether the world point lies inside the collider.
  bool OverlapPoint(Vec2 worldPoint) const;
  bool IsTouching(const Collider2D& other) const;
  bool IsTouchingLayers(uint32_t layerMask = kAllLayers) const;

  void OnEnable() override;
  void OnDisable() override;

  /// Adds the collider's convex pieces, `toBody` mapping the object's space to the body's frame.
  virtual void BuildShapes(const Affine2D& toBody, ShapeSink& sink) const = 0;

 protected:
  /// Subclasses call this when their shape settings change.
  void MarkShapeDirty() { shapeDirty_ = true; }

 private:
  friend class PhysicsWorld;
  friend struct PhysicsWorld::Impl;
  friend class Rigidbody2D;

  bool isTrigger_ = false;
  Vec2 offset_{};
  float density_ = 1.0f;
  PhysicsMaterial2D material_{};

  PhysicsWorld* physics_ = nullptr;
  uint32_t seq_ = 0;                  // creation rank in its physics world (pair keys, query order)
  std::vector<b2Fixture*> fixtures_;
  b2Body* host_ = nullptr;            // the body the fixtures are on
  b2Body* staticBody_ = nullptr;      // own static body when no Rigidbody2D carries it
  Ref<Rigidbody2D> attached_;
  Affine2D builtToBody_{};
  int builtLayer_ = 0;
  Vec2 staticPos_{};                  // pose of the own static body
  float staticRot_ = 0;
  bool shapeDirty_ = true;
};

}  // namespace engine
