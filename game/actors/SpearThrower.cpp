/*
 * Passes both kinds of throw to Arrow's static functions, adding this thrower's pool, object,
 * launch point and speed.
 */
#include "game/actors/SpearThrower.h"

void SpearThrower::Shot(engine::Object* shotTarget, std::function<void()> callShoted, bool isDestroyShoted) {
  target = engine::Ref<engine::Object>(shotTarget);
  Arrow::ThrowerShot(spearOjPooling.get(), *object(), spawnSpear.get(), shotTarget, speed, isDestroyShoted, std::move(callShoted));
}

// Aims at a fixed point, so `target` keeps the object from the last Shot.
void SpearThrower::ShotLine(engine::Vec3 point, std::function<void()> callShoted, bool isDestroyShoted) {
  Arrow::ThrowerShotLine(spearOjPooling.get(), *object(), spawnSpear.get(), point, speed, isDestroyShoted, std::move(callShoted));
}
