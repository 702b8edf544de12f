#pragma once
// Plays blood bursts at a point from the scene's particle pool; each is lent for 3 s of unscaled time.
#include <optional>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "engine/render/ParticleSystem.h"
#include "game/core/ParticlePool.h"
#include "game/core/Singleton.h"

class BloodExploreManager : public Singleton<BloodExploreManager> {
 public:
  /// Seconds of unscaled time a burst stays lent.
  static constexpr float kReturnSeconds = 3;

  engine::Ref<ParticlePool> bloodExplorePooling;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    f.Add("bloodExplorePooling", &BloodExploreManager::bloodExplorePooling);
  }

  /// Plays one burst at (x, y, 0) and returns the member lent; nullptr (logged) without a pool.
  /// With `groundY` the drops land on that line (the ground the bleeding figure stands on) rather
  /// than falling on through the scene.
  engine::ParticleSystem* ExploreBlood(engine::Vec2 pointSpawn, std::optional<float> groundY = std::nullopt);
};
