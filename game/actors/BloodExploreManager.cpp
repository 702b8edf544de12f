#include "game/actors/BloodExploreManager.h"

#include "engine/core/Object.h"
#include "engine/io/Log.h"

STORYBET_REGISTER_COMPONENT(BloodExploreManager, "BloodExploreManager")

engine::ParticleSystem* BloodExploreManager::ExploreBlood(engine::Vec2 pointSpawn, std::optional<float> groundY) {
  if (!bloodExplorePooling) {
    engine::Log::Info("BloodExploreManager: no particle pool to lend from");
    return nullptr;
  }
  engine::ParticleSystem* particle = bloodExplorePooling->GetObjectInPooling();
  if (!particle) return nullptr;
  particle->transform().SetPosition({pointSpawn.x, pointSpawn.y, 0});
  particle->useFloor = groundY.has_value();
  particle->floorY = groundY.value_or(0);
  // Lending switches the member on, and a member that plays on awake has already fired its
  // burst back at the pool: restart it here so every particle starts at the point.
  particle->Stop(true);
  particle->Play();
  bloodExplorePooling->ReturnObjectToPooling(particle, kReturnSeconds);
  return particle;
}
