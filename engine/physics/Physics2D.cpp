/*
 * Keeps the process-wide settings in one function-local object and forwards each query to the
 * PhysicsWorld of the current world. Changes to the layer matrix bump a generation number, which a
 * world compares with its own copy to know when to re-filter contacts. Without a current world the
 * queries return an empty result.
 */
#include "engine/physics/Physics2D.h"

#include <array>

#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {
struct Settings {
  std::array<uint32_t, 32> matrix{};
  unsigned generation = 0;
  bool queriesHitTriggers = true;
  Vec2 gravity{0.0f, -9.81f};
  Settings() { matrix.fill(kAllLayers); }
};
// Built on first use, so code that runs during static initialisation in other translation units
// can call in without depending on their order.
Settings& S() {
  static Settings s;
  return s;
}
bool Valid(int layer) { return layer >= 0 && layer < 32; }
}  // namespace

bool Physics2D::LayersCollide(int a, int b) {
  // The check comes before the shift: shifting a 32-bit value by a negative count or by 32 and
  // more is undefined.
  if (!Valid(a) || !Valid(b)) return false;
  return (S().matrix[size_t(a)] >> b) & 1u;
}

void Physics2D::IgnoreLayerCollision(int a, int b, bool ignore) {
  // A pair already in the wanted state returns early, so the generation stays put and worlds skip
  // a needless re-filter.
  if (!Valid(a) || !Valid(b) || LayersCollide(a, b) == !ignore) return;
  auto& m = S().matrix;
  if (ignore) {
    // Both rows change to keep the matrix symmetric: ignoring (3, 5) clears bit 5 of row 3 and bit
    // 3 of row 5.
    m[size_t(a)] &= ~(1u << b);
    m[size_t(b)] &= ~(1u << a);
  } else {
    m[size_t(a)] |= 1u << b;
    m[size_t(b)] |= 1u << a;
  }
  ++S().generation;
}

void Physics2D::SetLayerCollisionMask(int layer, uint32_t mask) {
  if (!Valid(layer)) return;
  // Going through IgnoreLayerCollision writes the mirrored bits too, and raises the generation
  // once per pair that really changes.
  for (int other = 0; other < 32; ++other) IgnoreLayerCollision(layer, other, !((mask >> other) & 1u));
}

uint32_t Physics2D::GetLayerCollisionMask(int layer) { return Valid(layer) ? S().matrix[size_t(layer)] : 0u; }

void Physics2D::ResetLayerCollisionMatrix() {
  S().matrix.fill(kAllLayers);
  ++S().generation;
}

unsigned Physics2D::matrixGeneration() { return S().generation; }

bool Physics2D::queriesHitTriggers() { return S().queriesHitTriggers; }
void Physics2D::SetQueriesHitTriggers(bool hit) { S().queriesHitTriggers = hit; }
Vec2 Physics2D::defaultGravity() { return S().gravity; }
void Physics2D::SetDefaultGravity(Vec2 g) { S().gravity = g; }

Collider2D* Physics2D::OverlapCircle(Vec2 point, float radius, uint32_t layerMask) {
  World* w = World::Current();
  return w ? w->System<PhysicsWorld>().OverlapCircle(point, radius, layerMask) : nullptr;
}

std::vector<Collider2D*> Physics2D::OverlapCircleAll(Vec2 point, float radius, uint32_t layerMask) {
  World* w = World::Current();
  return w ? w->System<PhysicsWorld>().OverlapCircleAll(point, radius, layerMask) : std::vector<Collider2D*>{};
}

Collider2D* Physics2D::OverlapPoint(Vec2 point, uint32_t layerMask) {
  World* w = World::Current();
  return w ? w->System<PhysicsWorld>().OverlapPoint(point, layerMask) : nullptr;
}

RaycastHit2D Physics2D::Raycast(Vec2 origin, Vec2 direction, float distance, uint32_t layerMask) {
  World* w = World::Current();
  return w ? w->System<PhysicsWorld>().Raycast(origin, direction, distance, layerMask) : RaycastHit2D{};
}

}  // namespace engine
