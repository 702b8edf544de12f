#pragma once
// Process-wide 2-D physics settings (the layer collision matrix, query options, default gravity)
// and query shortcuts on the current world. Settings are read and written on the main thread only.
//
// The layer collision matrix says which object layers (0..31) collide. It is symmetric and starts
// with every pair colliding. It filters solid contacts, triggers and the full-kinematic overlap
// checks alike; changes apply from the next physics step (existing contacts are re-filtered).
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Collider2D;

/// Every layer.
constexpr uint32_t kAllLayers = 0xFFFFFFFFu;

/// The nearest hit of a ray. Empty (collider == nullptr) when nothing was hit. The pointer is
/// valid until objects are next destroyed; keep a Ref to hold on to the collider longer.
struct RaycastHit2D {
  Collider2D* collider = nullptr;
  Vec2 point{};
  Vec2 normal{};
  float distance = 0;  ///< world units from the origin
  float fraction = 0;  ///< distance / the ray's length
  explicit operator bool() const { return collider != nullptr; }
};

class Physics2D {
 public:
  // ---- layer collision matrix
  /// Whether objects on layers a and b collide (out-of-range layers: false).
  static bool LayersCollide(int a, int b);
  /// Makes the pair (a, b) collide or not, both ways.
  static void IgnoreLayerCollision(int a, int b, bool ignore = true);
  static bool GetIgnoreLayerCollision(int a, int b) { return !LayersCollide(a, b); }
  /// Bit i set: `layer` collides with layer i. Kept symmetric: row and column are both written.
  static void SetLayerCollisionMask(int layer, uint32_t mask);
  static uint32_t GetLayerCollisionMask(int layer);
  /// Every pair collides again.
  static void ResetLayerCollisionMatrix();
  /// Increases with every change of the matrix (worlds re-filter their contacts when it moves).
  static unsigned matrixGeneration();

  // ---- options
  /// Whether OverlapCircle, OverlapPoint and Raycast report trigger colliders (default true).
  static bool queriesHitTriggers();
  static void SetQueriesHitTriggers(bool hit);
  /// Gravity of physics worlds made from now on (default (0, -9.81)); see PhysicsWorld::SetGravity.
  static Vec2 defaultGravity();
  static void SetDefaultGravity(Vec2 g);

  // ---- queries on World::Current() (see PhysicsWorld for the rules); nothing without a world
  static Collider2D* OverlapCircle(Vec2 point, float radius, uint32_t layerMask = kAllLayers);
  static std::vector<Collider2D*> OverlapCircleAll(Vec2 point, float radius, uint32_t layerMask = kAllLayers);
  static Collider2D* OverlapPoint(Vec2 point, uint32_t layerMask = kAllLayers);
  static RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance = std::numeric_limits<float>::infinity(),
                              uint32_t layerMask = kAllLayers);
};

}  // namespace engine
