#pragma once
// A figure with animations only (no choice button, no bubble): plays and queues named animations
// on track 0 of its skeleton, and bleeds like a character.
#include <string>

#include "engine/anim/AnimationState.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"

class AnimalBase : public engine::Component {
 public:
  engine::Ref<engine::SkeletonAnimation> skeletonAnimation;
  /// The animation last set or queued.
  std::string animAction;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    f.Add("skeletonAnimation", &AnimalBase::skeletonAnimation);
    f.Add("animAction", &AnimalBase::animAction);
  }

  void OnCreate() override {}
  void OnStart() override {}
  /// As CharacterBase::SetActionCharacter; an empty entry (logged) without a skeleton.
  virtual engine::TrackEntry SetAction(const std::string& animAction, bool loop);
  /// As CharacterBase::AddActionCharacter; an empty entry (logged) without a skeleton.
  virtual engine::TrackEntry AddAction(const std::string& animAction, bool loop, float delay);
  /// Blood burst at (x, y + spaceYBloodExplore).
  void ExploreBlood(float spaceYBloodExplore);

 private:
  engine::SkeletonAnimation* Skeleton(const char* operation) const;
};
