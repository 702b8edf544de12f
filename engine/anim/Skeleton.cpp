/*
 * Turns keyframe timelines into a figure's pose, and that pose into a list of parts to draw. Each
 * Skeleton keeps its own mutable pose over shared read-only data, with bone and part arrays
 * indexed exactly as in that data. ApplyAnimation blends samples into the local values only;
 * UpdateWorldTransform must run afterwards, because CollectDraws and BoneMatrix read the matrices
 * it builds.
 */
#include "engine/anim/Skeleton.h"

#include <cmath>

#include "engine/io/Log.h"

namespace engine {

// The data must not be null, since it is dereferenced at once. The arrays get their size here,
// before SetToSetupPose writes into them by index. Without a "default" entry skin_ stays null.
Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {
  bones_.resize(data_->bones().size());
  world_.resize(data_->bones().size());
  parts_.resize(data_->parts().size());
  setupVisible_.resize(data_->parts().size());
  skin_ = data_->FindSkin("default");
  skinName_ = "default";
  SetToSetupPose();
  UpdateWorldTransform();
}

// An empty name counts as success and leaves the current skin alone. A real switch resets the
// whole local pose, so the animation has to be applied again and the matrices rebuilt before
// drawing.
bool Skeleton::SetSkin(const std::string& name) {
  if (name.empty() || name == skinName_) return true;
  const SkinData* s = data_->FindSkin(name);
  if (!s && name != "default") {
    Log::Warning("Skin not found: " + name + " in " + data_->kind());
    return false;
  }
  skin_ = s;
  skinName_ = name;
  SetToSetupPose();
  return true;
}

void Skeleton::SetToSetupPose() {
  const auto& bd = data_->bones();
  for (size_t i = 0; i < bd.size(); ++i) bones_[i] = {bd[i].x, bd[i].y, bd[i].rotation, bd[i].scaleX, bd[i].scaleY};
  const auto& pd = data_->parts();
  for (size_t i = 0; i < pd.size(); ++i) setupVisible_[i] = pd[i].visible;
  if (skin_) {
    // Hide runs after show, so a part listed in both ends up hidden. Names that match no part are
    // ignored.
    for (auto& n : skin_->show)
      if (int p = data_->FindPart(n); p >= 0) setupVisible_[p] = true;
    for (auto& n : skin_->hide)
      if (int p = data_->FindPart(n); p >= 0) setupVisible_[p] = false;
  }
  for (size_t i = 0; i < pd.size(); ++i) parts_[i] = {setupVisible_[i], Color::White()};
}

void Skeleton::UpdateWorldTransform() {
  const auto& bd = data_->bones();
  for (size_t i = 0; i < bd.size(); ++i) {
    const BonePose& p = bones_[i];
    Affine2D local = Affine2D::TRS({p.x, p.y, 0}, p.rotation, {p.scaleX, p.scaleY, 1});
    // Relies on a parent coming before its children in the bone list; otherwise a child would be
    // placed by the parent's matrix from the previous call.
    world_[i] = bd[i].parent >= 0 ? world_[bd[i].parent] * local : local;
  }
}

void Skeleton::CollectDraws(const Affine2D& objectToWorld, Color color, std::vector<PartDraw>& out) const {
  const auto& pd = data_->parts();
  for (size_t i = 0; i < pd.size(); ++i) {
    if (!parts_[i].visible) continue;
    const PartData& part = pd[i];
    PartDraw d;
    d.part = static_cast<int>(i);
    // Read from right to left: the part's offset within its bone, the bone within the skeleton,
    // then the object in the world.
    d.world = objectToWorld * world_[part.bone] * Affine2D::TRS({part.x, part.y, 0}, part.rotation, {1, 1, 1});
    d.fill = data_->Resolve(part.fill, skin_);
    d.outline = data_->Resolve(part.outline, skin_);
    d.tint = parts_[i].tint * color;
    if (d.tint.a <= 0) continue;
    out.push_back(d);
  }
}

namespace {

float Ease(float u, CurveType c) {
  switch (c) {
    // Zero holds the left key's value until the next key is reached. Smooth at u = 0.25 gives
    // 0.0625 * 2.5 = 0.15625.
    case CurveType::Stepped: return 0;
    case CurveType::Smooth: return u * u * (3 - 2 * u);
    case CurveType::Linear: break;
  }
  return u;
}

float LerpValue(float a, float b, float t) { return a + (b - a) * t; }
Vec2 LerpValue(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }
Color LerpValue(Color a, Color b, float t) { return Color::Lerp(a, b, t); }

template <class V>
V Sample(const std::vector<Keyframe<V>>& keys, float time) {
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  size_t i = 1;
  while (i < keys.size() && keys[i].time <= time) ++i;
  const auto& a = keys[i - 1];
  const auto& b = keys[i];
  float span = b.time - a.time;
  float u = span > 0 ? (time - a.time) / span : 1.0f;
  return LerpValue(a.value, b.value, Ease(u, a.curve));
}

// Holds the last key at or before the time; earlier than the first key, the first value applies.
bool SampleBool(const std::vector<Keyframe<bool>>& keys, float time) {
  bool v = keys.front().value;
  for (auto& k : keys) {
    if (k.time > time) break;
    v = k.value;
  }
  return v;
}

float AngleLerp(float from, float to, float t) {
  // The remainder lies within -180 to 180, so the turn takes the short way: from 350 to 10 the
  // difference is 20, and halfway is 360, not 180.
  float d = std::remainder(to - from, 360.0f);
  return from + d * t;
}

}  // namespace

void ApplyAnimation(const AnimationData& anim, float time, float alpha, Skeleton& skeleton) {
  const auto& bd = skeleton.data().bones();
  auto& bones = skeleton.bones();
  auto& parts = skeleton.parts();
  // Which bones and parts the animation keys, in buffers kept from call to call: a steady frame
  // poses its figures without allocating.
  static thread_local std::vector<char> keyedBone, keyedPart;
  keyedBone.assign(bd.size(), 0);
  keyedPart.assign(parts.size(), 0);
  for (const BoneTimeline& tl : anim.bones) {
    const BoneData& rest = bd[tl.bone];
    BonePose& p = bones[tl.bone];
    keyedBone[tl.bone] = 1;
    // Keys are relative to the rest pose: rotation and translation add, scale multiplies. A rest
    // rotation of 30 with a key of 15 aims at 45; a rest scale of 2 with a key of 1.5 aims at 3.
    BonePose target{rest.x, rest.y, rest.rotation, rest.scaleX, rest.scaleY};
    if (!tl.rotate.empty()) target.rotation += Sample(tl.rotate, time);
    if (!tl.translate.empty()) {
      Vec2 t = Sample(tl.translate, time);
      target.x += t.x;
      target.y += t.y;
    }
    if (!tl.scale.empty()) {
      Vec2 s = Sample(tl.scale, time);
      target.scaleX *= s.x;
      target.scaleY *= s.y;
    }
    p.x = LerpValue(p.x, target.x, alpha);
    p.y = LerpValue(p.y, target.y, alpha);
    p.rotation = AngleLerp(p.rotation, target.rotation, alpha);
    p.scaleX = LerpValue(p.scaleX, target.scaleX, alpha);
    p.scaleY = LerpValue(p.scaleY, target.scaleY, alpha);
  }
  for (const PartTimeline& tl : anim.parts) {
    PartPose& p = parts[tl.part];
    keyedPart[tl.part] = 1;
    // Visibility cannot be blended, so it switches once the mix reaches one half.
    if (!tl.visible.empty() && alpha >= 0.5f) p.visible = SampleBool(tl.visible, time);
    if (!tl.color.empty()) p.tint = Color::Lerp(p.tint, Sample(tl.color, time), alpha);
  }
  if (alpha >= 1) return;  // a full apply over the setup pose already holds rest values elsewhere
  for (size_t i = 0; i < bd.size(); ++i) {
    if (keyedBone[i]) continue;
    BonePose& p = bones[i];
    p.x = LerpValue(p.x, bd[i].x, alpha);
    p.y = LerpValue(p.y, bd[i].y, alpha);
    p.rotation = AngleLerp(p.rotation, bd[i].rotation, alpha);
    p.scaleX = LerpValue(p.scaleX, bd[i].scaleX, alpha);
    p.scaleY = LerpValue(p.scaleY, bd[i].scaleY, alpha);
  }
  for (size_t i = 0; i < parts.size(); ++i) {
    if (keyedPart[i]) continue;
    // Uses the setup visibility with the skin's show and hide lists applied, not the raw flag in
    // the part data.
    if (alpha >= 0.5f) parts[i].visible = skeleton.SetupVisible(static_cast<int>(i));
    parts[i].tint = Color::Lerp(parts[i].tint, Color::White(), alpha);
  }
}

}  // namespace engine
