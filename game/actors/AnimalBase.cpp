/*
 * Forwards animation requests to track 0 of the figure's skeleton and blood bursts to the scene's
 * BloodExploreManager. Both animation methods store the name before looking up the skeleton, so
 * animAction holds the last name asked for even when nothing could play.
 */
#include "game/actors/AnimalBase.h"

#include "engine/core/Object.h"
#include "engine/io/Log.h"
#include "game/actors/BloodExploreManager.h"

STORYBET_REGISTER_COMPONENT(AnimalBase, "AnimalBase")

engine::SkeletonAnimation* AnimalBase::Skeleton(const char* operation) const {
  if (skeletonAnimation) return skeletonAnimation.get();
  engine::Log::Warning("AnimalBase: '" + object()->name() + "' has no skeleton for " + operation);
  return nullptr;
}

engine::TrackEntry AnimalBase::SetAction(const std::string& name, bool loop) {
  animAction = name;
  engine::SkeletonAnimation* s = Skeleton("SetAction");
  return s ? s->SetAnimation(0, name, loop) : engine::TrackEntry();
}

engine::TrackEntry AnimalBase::AddAction(const std::string& name, bool loop, float delay) {
  animAction = name;
  engine::SkeletonAnimation* s = Skeleton("AddAction");
  return s ? s->AddAnimation(0, name, loop, delay) : engine::TrackEntry();
}

void AnimalBase::ExploreBlood(float spaceYBloodExplore) {
  const engine::Vec3 p = transform().position();
  // The last argument is the ground line: at y 1 with offset 0.5 the burst starts at 1.5 and its
  // drops land at 1.
  if (BloodExploreManager* blood = BloodExploreManager::Instance()) blood->ExploreBlood({p.x, p.y + spaceYBloodExplore}, p.y);
}
