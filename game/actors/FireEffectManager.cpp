/*
 * Lends fires from one scene pool and sets them burning in the same call. A lent fire watches its
 * own target and goes home by itself, so ReturnToPool serves to end one early.
 */
#include "game/actors/FireEffectManager.h"

#include "engine/core/Object.h"
#include "engine/io/Log.h"

STORYBET_REGISTER_COMPONENT(FireEffectManager, "FireEffectManager")

FireEffect* FireEffectManager::GetFireEffect(engine::Object* targetFollow) {
  if (!firePool) {
    engine::Log::Info("FireEffectManager: no fire pool to lend from");
    return nullptr;
  }
  FireEffect* fire = firePool->GetObjectInPooling();
  if (!fire) return nullptr;
  // The pool is set before Show because a null or inactive target makes the fire hide, and hiding
  // needs to know its home.
  fire->SetPool(firePool.get());
  fire->Show(targetFollow);
  return fire;
}

void FireEffectManager::ReturnToPool(FireEffect* fireEffect) {
  if (firePool && fireEffect) firePool->ReturnObjectToPooling(fireEffect);
}

void FireEffectManager::ReturnAllToPool() {
  if (firePool) firePool->ReturnAllObjectToPooling();
}

std::vector<FireEffect*> FireEffectManager::GetFiresEffectActive() const {
  std::vector<FireEffect*> active;
  if (!firePool) return active;
  for (auto& m : firePool->pooling)
    if (m && m->object()->activeInHierarchy()) active.push_back(m.get());
  return active;
}
