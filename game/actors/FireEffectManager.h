#pragma once
// Hands out fires from the scene's fire pool and takes them back.
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "game/actors/FireEffect.h"
#include "game/actors/FirePool.h"
#include "game/core/Singleton.h"

class FireEffectManager : public Singleton<FireEffectManager> {
 public:
  engine::Ref<FirePool> firePool;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    f.Add("firePool", &FireEffectManager::firePool);
  }

  /// A fire burning on `targetFollow` until it is destroyed or inactive; nullptr (logged) when
  /// there is no pool to lend from.
  FireEffect* GetFireEffect(engine::Object* targetFollow);
  /// Back under the pool, inactive.
  void ReturnToPool(FireEffect* fireEffect);
  void ReturnAllToPool();
  /// Pool members active in the hierarchy, in pool order.
  std::vector<FireEffect*> GetFiresEffectActive() const;
};
