#pragma once
// Plays hit sparks at a point from the scene's particle pool; each is lent for 3 s of unscaled time.
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "engine/render/ParticleSystem.h"
#include "game/core/ParticlePool.h"
#include "game/core/Singleton.h"

class HitManager : public Singleton<HitManager> {
 public:
  /// Seconds of unscaled time a burst stays lent.
  static constexpr float kReturnSeconds = 3;

  engine::Ref<ParticlePool> hitPool;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    f.Add("hitPool", &HitManager::hitPool);
  }

  /// Plays one burst at (x, y, 0) and returns the member lent; nullptr (logged) without a pool.
  engine::ParticleSystem* HitEffect(engine::Vec2 pointSpawn);
};
