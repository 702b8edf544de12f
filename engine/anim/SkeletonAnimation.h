#pragma once
// A figure drawn from skeleton data and animated by an AnimationState (scripts use track 0).
//
// Scene fields: "skeletonName" (the kind: assets/skeletons/<kind>.json), "skin", "animationName"
// and "loop" (what plays from creation; empty: the rest pose), "timeScale", "color" (tint with
// alpha), and the renderer's "sortingLayerName" and "sortingOrder". The figure faces left with a negative x scale of its
// object. Animation advances in game (scaled) time, in the animation system's update (after the
// components' updates, before their late updates), so bone followers see this frame's pose.
// It is its own renderer: the parts are drawn in data order, behind them the copies of a
// SkeletonGhost on the same object.
#include <memory>
#include <string>

#include "engine/anim/AnimationState.h"
#include "engine/anim/ColorTarget.h"
#include "engine/anim/Skeleton.h"
#include "engine/anim/SkeletonDrawing.h"
#include "engine/core/Registry.h"
#include "engine/render/Renderer.h"

namespace engine {

class SkeletonAnimation : public Renderer, public ColorTarget {
 public:
  std::string skeletonName;
  std::string skin = "default";
  std::string animationName;
  bool loop = true;
  float timeScale = 1;
  Color color = Color::White();

  template <class Self>
  static void DescribeFields(FieldList<Self>& f) {
    Renderer::DescribeFields(f);
    f.Add("skeletonName", &SkeletonAnimation::skeletonName, [](const std::string& kind) {
      return kind.empty() || SkeletonData::Known(kind)
                 ? std::string()
                 : "no figure kind \"" + kind + "\" (assets/skeletons/" + kind + ".json)";
    });
    f.Add("skin", &SkeletonAnimation::skin);
    f.Add("animationName", &SkeletonAnimation::animationName);
    f.Add("loop", &SkeletonAnimation::loop);
    f.Add("timeScale", &SkeletonAnimation::timeScale);
    f.Add("color", &SkeletonAnimation::color);
  }
  /// An "animationName" must be one of its figure's animations.
  static void CheckEntry(const Json& fields, ReadContext& ctx);

  SkeletonAnimation();
  ~SkeletonAnimation() override;

  /// Loads the data on first use, so another component's creation hook may already play.
  AnimationState& state();
  /// The pose; null while the kind has no data.
  Skeleton* skeleton();
  const Skeleton* skeleton() const { return skeleton_.get(); }
  bool valid();

  // Shortcuts to state() (track 0 is what scripts use).
  TrackEntry SetAnimation(int track, const std::string& name, bool loop);
  TrackEntry AddAnimation(int track, const std::string& name, bool loop, float delay);
  bool HasAnimation(const std::string& name);

  /// Changes the kind (reloads data, clears the tracks).
  void SetSkeletonName(const std::string& kind);
  void SetSkin(const std::string& name);

  // ---- colour (ColorTarget): multiplies every part; alpha fades the whole figure
  Color GetColor() const override { return color; }
  void SetColor(const Color& c) override { color = c; }

  // ---- sorting
  void SetSortingLayer(const std::string& name) { sortingLayerName = name; }
  void SetSortingOrder(int order) { sortingOrder = order; }

  // ---- bones
  /// Bone matrix in world space (the object's placement times the bone's); identity-placed at
  /// the object when the bone is unknown. Returns false for an unknown bone.
  bool GetBoneWorld(const std::string& bone, Affine2D& out);
  /// World position of a bone's origin (the object's position for an unknown bone).
  Vec3 GetBoneWorldPosition(const std::string& bone);

  /// Advances the tracks by `delta` game seconds (times timeScale) and poses the skeleton. The
  /// animation system calls this once a frame; tests may call it directly.
  void Advance(float delta);
  /// Re-poses from the current track state without advancing time.
  void RefreshPose();

  /// Draws the parts of layer 0 (with the ghosts of a SkeletonGhost behind them).
  void Draw(DrawList& list) override;
  /// Draws the current pose's parts of `layer` (a SkeletonLayer renderer's share of the figure).
  void DrawLayer(DrawList& list, int layer);

  void OnCreate() override;
  void OnEnable() override;

 private:
  void EnsureLoaded();
  /// The skeleton, with the part rasters dropped when the skin or data changed.
  Skeleton* DrawableSkeleton();
  std::string loadedName_;
  bool loadTried_ = false;
  bool initialPlayed_ = false;
  std::unique_ptr<Skeleton> skeleton_;
  AnimationState state_;
  std::vector<PartDraw> drawScratch_;
  std::vector<SkeletonPartArt> art_;  // part rasters of the current skin
  std::string artSkin_;
  const SkeletonData* artData_ = nullptr;
};

}  // namespace engine
