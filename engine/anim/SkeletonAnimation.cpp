/*
 * Loads a figure on demand, advances its animation tracks and keeps a pose ready for drawing and
 * bone queries. Calls that need the figure go through EnsureLoaded, which replaces the skeleton
 * and the tracks' data when the name has changed. Advance moves the tracks, then RefreshPose
 * applies them and rebuilds the bone matrices. Drawing reads that pose without moving time, and
 * its ghosts and layers share one set of part rasters.
 */
#include "engine/anim/SkeletonAnimation.h"

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/SkeletonDrawing.h"
#include "engine/anim/SkeletonGhost.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"

namespace engine {

SkeletonAnimation::SkeletonAnimation() {
  // Callbacks stop once this component is destroyed, even mid-delivery.
  std::weak_ptr<Anchor> anchor = this->anchor();
  // The guard captures a weak pointer rather than the component, so it neither extends the
  // anchor's life nor touches a destroyed object.
  state_.SetGuard([anchor] {
    auto a = anchor.lock();
    return a && a->alive;
  });
}

SkeletonAnimation::~SkeletonAnimation() = default;

// The name is recorded before loading, so a failed load is not tried again on every call, only
// after the name changes. The old skeleton and track data go first, which leaves the figure empty
// if the new name is empty or fails to load.
void SkeletonAnimation::EnsureLoaded() {
  if (loadTried_ && loadedName_ == skeletonName) return;
  loadTried_ = true;
  loadedName_ = skeletonName;
  skeleton_.reset();
  art_.clear();
  artData_ = nullptr;
  state_.SetData(nullptr);
  if (skeletonName.empty()) return;
  auto data = SkeletonData::Load(skeletonName);
  if (!data) return;
  skeleton_ = std::make_unique<Skeleton>(data);
  skeleton_->SetSkin(skin);
  state_.SetData(data);
}

AnimationState& SkeletonAnimation::state() {
  EnsureLoaded();
  return state_;
}

Skeleton* SkeletonAnimation::skeleton() {
  EnsureLoaded();
  return skeleton_.get();
}

bool SkeletonAnimation::valid() { return skeleton() != nullptr; }

TrackEntry SkeletonAnimation::SetAnimation(int track, const std::string& name, bool loopIt) {
  // Marks the start as taken, so that OnCreate does not replace an animation another component has
  // already chosen with animationName.
  initialPlayed_ = true;
  return state().SetAnimation(track, name, loopIt);
}

TrackEntry SkeletonAnimation::AddAnimation(int track, const std::string& name, bool loopIt, float delay) {
  initialPlayed_ = true;
  return state().AddAnimation(track, name, loopIt, delay);
}

bool SkeletonAnimation::HasAnimation(const std::string& name) {
  auto* s = skeleton();
  return s && s->data().FindAnimation(name);
}

void SkeletonAnimation::SetSkeletonName(const std::string& kind) {
  skeletonName = kind;
  EnsureLoaded();
  RefreshPose();
}

void SkeletonAnimation::SetSkin(const std::string& name) {
  // The name is stored even without a skeleton, so a figure loaded later starts with it. Switching
  // skin resets the pose, and RefreshPose puts the current animation back.
  skin = name;
  if (auto* s = skeleton()) s->SetSkin(name);
  RefreshPose();
}

bool SkeletonAnimation::GetBoneWorld(const std::string& bone, Affine2D& out) {
  // Filled in before the checks can fail, because GetBoneWorldPosition ignores the result and
  // relies on getting the object's own placement.
  out = object()->transform().LocalToWorld();
  auto* s = skeleton();
  if (!s) return false;
  int b = s->FindBone(bone);
  if (b < 0) return false;
  out = out * s->BoneMatrix(b);
  return true;
}

Vec3 SkeletonAnimation::GetBoneWorldPosition(const std::string& bone) {
  Affine2D m;
  GetBoneWorld(bone, m);
  return {m.tx, m.ty, m.tz};
}

void SkeletonAnimation::Advance(float delta) {
  EnsureLoaded();
  if (!skeleton_) return;
  // With timeScale 0.5 a delta of 0.02 moves the tracks by 0.01.
  state_.Update(delta * timeScale);
  if (!IsAlive()) return;  // destroyed from a callback
  RefreshPose();
}

void SkeletonAnimation::RefreshPose() {
  if (!skeleton_) return;
  // Catches a direct write to the skin field. This comes before Apply because a switch resets the
  // pose that Apply then fills.
  if (skeleton_->skinName() != skin && !skin.empty()) skeleton_->SetSkin(skin);
  state_.Apply(*skeleton_);
  skeleton_->UpdateWorldTransform();
}

void SkeletonAnimation::OnCreate() {
  EnsureLoaded();
  if (!initialPlayed_ && !animationName.empty() && skeleton_) state_.SetAnimation(0, animationName, loop);
  initialPlayed_ = true;
  RefreshPose();
}

void SkeletonAnimation::OnEnable() {
  Renderer::OnEnable();
  // Joining the animation system is what gets the figure advanced each frame; without a world it
  // is not added.
  if (World* w = world()) w->System<AnimationSystem>().Add(this);
}

Skeleton* SkeletonAnimation::DrawableSkeleton() {
  Skeleton* s = skeleton();
  // Both are compared, since two kinds can have skins of the same name.
  if (s && (artSkin_ != s->skinName() || artData_ != &s->data())) {
    art_.clear();
    artSkin_ = s->skinName();
    artData_ = &s->data();
  }
  return s;
}

void SkeletonAnimation::Draw(DrawList& list) {
  Skeleton* s = DrawableSkeleton();
  if (!s) return;
  // Ghosts are drawn first so they lie behind the figure. Each brings its own stored parts and
  // alpha but uses the current rasters.
  if (auto* ghost = object()->GetComponent<SkeletonGhost>(); ghost && ghost->isActiveAndEnabled())
    for (const auto& g : ghost->ghosts()) SkeletonDrawing::Draw(s->data(), g.parts, list, g.alpha, &art_);
  DrawLayer(list, 0);
}

void SkeletonAnimation::DrawLayer(DrawList& list, int layer) {
  Skeleton* s = DrawableSkeleton();
  if (!s) return;
  // CollectDraws appends, so the previous call's parts must be cleared; the vector keeps its
  // capacity for the next draw.
  drawScratch_.clear();
  s->CollectDraws(transform().LocalToWorld(), color, drawScratch_);
  // The alpha passed is 1 because the figure's colour, alpha included, is already in each part's
  // tint.
  SkeletonDrawing::Draw(s->data(), drawScratch_, list, 1, &art_, layer);
}

STORYBET_REGISTER_COMPONENT(engine::SkeletonAnimation, "SkeletonAnimation")

void SkeletonAnimation::CheckEntry(const Json& fields, ReadContext& ctx) {
  const auto kind = fields.find("skeletonName");
  const auto name = fields.find("animationName");
  // The type test has to precede get_ref, which throws when the value is not a string. An absent
  // or empty name is accepted.
  if (name == fields.end() || !name->is_string() || name->get_ref<const std::string&>().empty()) return;
  // Without a figure there is nothing to check against; a figure that does not exist or cannot be
  // read is refused by its own field or when it is first drawn.
  if (kind == fields.end() || !kind->is_string() || !SkeletonData::Known(kind->get<std::string>())) return;
  const std::shared_ptr<const SkeletonData> data = SkeletonData::Load(kind->get<std::string>());
  if (!data || data->FindAnimation(name->get<std::string>())) return;
  ReadContext::Scope at(ctx, "animationName");
  ctx.Error("the figure \"" + kind->get<std::string>() + "\" has no animation \"" + name->get<std::string>() + "\"");
}

}  // namespace engine
