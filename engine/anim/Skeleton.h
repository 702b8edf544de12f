#pragma once
// One figure's pose: the local values and skeleton-space matrices of its bones and the visibility
// and tint of its parts, for one skin. Animations write the pose; drawing and bone followers read it.
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/SkeletonData.h"

namespace engine {

struct BonePose {
  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
};

struct PartPose {
  bool visible = true;
  Color tint = Color::White();
};

/// One part as it is drawn this frame.
struct PartDraw {
  int part = -1;
  Affine2D world;        // the shape's own frame to world
  Color fill, outline;   // skin colours
  Color tint;            // part tint x skeleton colour (alpha included)
};

class Skeleton {
 public:
  explicit Skeleton(std::shared_ptr<const SkeletonData> data);

  const SkeletonData& data() const { return *data_; }
  const std::shared_ptr<const SkeletonData>& dataPtr() const { return data_; }

  /// Switches skin; an unknown name logs and keeps the current one. "" or "default" without a
  /// "default" entry means the base palette.
  bool SetSkin(const std::string& name);
  const std::string& skinName() const { return skinName_; }
  const SkinData* skin() const { return skin_; }

  /// Rest pose of every bone, parts as the skin shows them.
  void SetToSetupPose();
  std::vector<BonePose>& bones() { return bones_; }
  const std::vector<BonePose>& bones() const { return bones_; }
  std::vector<PartPose>& parts() { return parts_; }
  const std::vector<PartPose>& parts() const { return parts_; }
  bool SetupVisible(int part) const { return setupVisible_[part]; }

  /// Recomputes the skeleton-space matrices from the local pose.
  void UpdateWorldTransform();
  /// Skeleton-space matrix of a bone (skeleton origin = the owning object's origin).
  const Affine2D& BoneMatrix(int bone) const { return world_[bone]; }
  int FindBone(const std::string& name) const { return data_->FindBone(name); }

  /// The visible parts in draw order, placed by `objectToWorld` and tinted by `color`.
  void CollectDraws(const Affine2D& objectToWorld, Color color, std::vector<PartDraw>& out) const;

 private:
  std::shared_ptr<const SkeletonData> data_;
  std::string skinName_;
  const SkinData* skin_ = nullptr;
  std::vector<BonePose> bones_;
  std::vector<PartPose> parts_;
  std::vector<bool> setupVisible_;
  std::vector<Affine2D> world_;
};

/// Samples an animation at `time` (seconds into it) and blends the result into the pose:
/// alpha 1 replaces, smaller values move the pose part-way from what it holds. Bones the animation
/// does not key are blended toward their rest pose, so a mix never leaves a limb stranded.
void ApplyAnimation(const AnimationData& anim, float time, float alpha, Skeleton& skeleton);

}  // namespace engine
