/*
 * Passes both kinds of shot to the static throwers of Arrow, along with this archer's pool, launch
 * point and speed.
 */
#include "game/actors/HumanBow.h"

STORYBET_REGISTER_COMPONENT(HumanBow, "HumanBow")

void HumanBow::OnStart() { CharacterBase::OnStart(); }

void HumanBow::Shot(engine::Object* shotTarget, std::function<void()> callShoted, bool isDestroyShoted) {
  // Only Shot records the target; ShotLine leaves the earlier one in place.
  target = engine::Ref<engine::Object>(shotTarget);
  Arrow::ThrowerShot(arrowOjPooling.get(), *object(), spawnArrow.get(), shotTarget, speed, isDestroyShoted, std::move(callShoted));
}

void HumanBow::ShotLine(engine::Vec3 point, std::function<void()> callShoted, bool isDestroyShoted) {
  Arrow::ThrowerShotLine(arrowOjPooling.get(), *object(), spawnArrow.get(), point, speed, isDestroyShoted, std::move(callShoted));
}
