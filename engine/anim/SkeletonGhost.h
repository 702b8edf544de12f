#pragma once
// Ghost trail: while on, fading copies of a skeleton's pose are left behind it as it moves.
//
// Scene fields: "skeletonAnimation" (empty: the one on this object), "ghostingEnabled",
// "spawnInterval" (seconds between copies), "maximumGhosts", "lifetime" (seconds a copy takes to
// fade out), "color" (tint of the copies; its alpha is the starting opacity), "minimumMove"
// (world units the figure must have moved since the last copy, so a figure standing still leaves
// no smear). Copies live in world space and are drawn just behind the skeleton.
#include <vector>

#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace engine {

class SkeletonGhost : public Component {
 public:
  Ref<SkeletonAnimation> skeletonAnimation;
  bool ghostingEnabled = false;
  float spawnInterval = 0.05f;
  int maximumGhosts = 8;
  float lifetime = 0.35f;
  Color color{0.75f, 0.85f, 1.0f, 0.55f};
  float minimumMove = 0.02f;

  template <class Self>
  static void DescribeFields(FieldList<Self>& f) {
    f.Add("skeletonAnimation", &SkeletonGhost::skeletonAnimation);
    f.Add("ghostingEnabled", &SkeletonGhost::ghostingEnabled);
    f.Add("spawnInterval", &SkeletonGhost::spawnInterval);
    f.Add("maximumGhosts", &SkeletonGhost::maximumGhosts);
    f.Add("lifetime", &SkeletonGhost::lifetime);
    f.Add("color", &SkeletonGhost::color);
    f.Add("minimumMove", &SkeletonGhost::minimumMove);
  }

  struct Ghost {
    std::vector<PartDraw> parts;  // tints hold the copy's starting colour
    float age = 0;
    float alpha = 1;              // current opacity factor, 1 -> 0 over the lifetime
  };

  void SetGhosting(bool on) { ghostingEnabled = on; }
  const std::vector<Ghost>& ghosts() const { return ghosts_; }
  /// The skeleton whose pose is copied.
  SkeletonAnimation* target();

  /// Ages the copies and leaves a new one when due (the animation system calls it each frame).
  void Tick(float delta);

  void OnEnable() override;
  void OnDisable() override { ghosts_.clear(); }

 private:
  std::vector<Ghost> ghosts_;
  float sinceSpawn_ = 0;
  bool havePosition_ = false;
  Vec3 lastSpawnPosition_{};
};

}  // namespace engine
