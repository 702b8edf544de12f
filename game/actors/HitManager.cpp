#include "game/actors/HitManager.h"

#include "engine/core/Object.h"
#include "engine/io/Log.h"

STORYBET_REGISTER_COMPONENT(HitManager, "HitManager")

engine::ParticleSystem* HitManager::HitEffect(engine::Vec2 pointSpawn) {
  if (!hitPool) {
    engine::Log::Info("HitManager: no particle pool to lend from");
    return nullptr;
  }
  engine::ParticleSystem* particle = hitPool->GetObjectInPooling();
  if (!particle) return nullptr;
  particle->transform().SetPosition({pointSpawn.x, pointSpawn.y, 0});
  // Lending switches the member on, and a member that plays on awake has already fired its
  // burst back at the pool: restart it here so every particle starts at the point.
  particle->Stop(true);
  particle->Play();
  hitPool->ReturnObjectToPooling(particle, kReturnSeconds);
  return particle;
}
