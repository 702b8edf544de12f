/*
 * Works out an object's rectangle from its parent's and keeps the transform's local position in
 * step with the offset from the anchors. ParentRectOf and RectOf call each other up the hierarchy
 * until a root canvas gives its own rect or no canvas is found above. Sync compares the transform
 * and the anchor point with the values stored last time to tell which of them changed, so code
 * here that writes the position must store those values too.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>

#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"

namespace engine {

STORYBET_REGISTER_COMPONENT(engine::RectTransform, "RectTransform")

bool RectTransform::ParentRectOf(const Object& object, Rect& out) {
  // A root canvas is laid out by itself (screen space) or placed by its transform (world space).
  if (Canvas* c = object.GetComponent<Canvas>(); c && c->isRootCanvas()) return false;
  const Object* parent = object.parent();
  if (!parent || !Canvas::NearestCanvasOf(*parent)) return false;
  // Climbs the ancestors again on each call; a layout walk that already holds the parent's rect
  // avoids this by passing it in.
  out = RectOf(*parent);
  return true;
}

Rect RectTransform::RectOf(const Object& object) {
  Rect parentRect;
  const bool has = ParentRectOf(object, parentRect);
  return RectOf(object, has ? &parentRect : nullptr);
}

Rect RectTransform::RectOf(const Object& object, const Rect* parentRect) {
  if (Canvas* c = object.GetComponent<Canvas>(); c && c->isRootCanvas()) return c->rect();
  if (const RectTransform* rt = object.GetComponent<RectTransform>()) return rt->ComputeRect(parentRect);
  if (!parentRect) return {};
  // No RectTransform: the object spans its parent's rect, seen from its own origin and scale.
  const Vec3 lp = object.transform().localPosition();
  Vec3 s = object.transform().localScale();
  // A scale near zero counts as 1, which keeps the divisions below finite.
  if (std::fabs(s.x) < 1e-6f) s.x = 1;
  if (std::fabs(s.y) < 1e-6f) s.y = 1;
  // Parent edges -100 and 100, local x 50 and scale 2 give -75 and 25, a width of 100 in the
  // object's own units.
  const float x0 = (parentRect->x - lp.x) / s.x, x1 = (parentRect->x + parentRect->width - lp.x) / s.x;
  const float y0 = (parentRect->y - lp.y) / s.y, y1 = (parentRect->y + parentRect->height - lp.y) / s.y;
  // A negative scale swaps the two ends, so the smaller one becomes the origin.
  return {std::min(x0, x1), std::min(y0, y1), std::fabs(x1 - x0), std::fabs(y1 - y0)};
}

Rect RectTransform::ComputeRect(const Rect* parentRect) const {
  Vec2 size = sizeDelta;
  if (parentRect) {
    // Parent width 400, anchors 0.25 to 0.75 and sizeDelta -20 give 200 - 20 = 180; with pivot 0.5
    // the rect starts at -90.
    size.x += (anchorMax.x - anchorMin.x) * parentRect->width;
    size.y += (anchorMax.y - anchorMin.y) * parentRect->height;
  }
  return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

Rect RectTransform::rect() const { return RectOf(*object()); }

bool RectTransform::AnchorReference(const Rect* parentRect, Vec2& out) const {
  if (!parentRect) return false;
  const Rect& p = *parentRect;
  const Vec2 lo{p.x + anchorMin.x * p.width, p.y + anchorMin.y * p.height};
  const Vec2 hi{p.x + anchorMax.x * p.width, p.y + anchorMax.y * p.height};
  out = {lo.x + (hi.x - lo.x) * pivot.x, lo.y + (hi.y - lo.y) * pivot.y};
  return true;
}

void RectTransform::Sync() {
  Rect parentRect;
  const bool has = ParentRectOf(*object(), parentRect);
  Sync(has ? &parentRect : nullptr);
}

void RectTransform::Sync(const Rect* parentRect) {
  Transform& t = transform();
  Vec3 local = t.localPosition();
  Vec2 ref;
  if (!AnchorReference(parentRect, ref)) {
    // Nothing to be laid out in: the transform alone places it.
    anchoredPosition_ = local.xy();
    lastLocal_ = local.xy();
    // With zero stored, a nonzero reference gained later counts as a change, and the element moves
    // to it plus the offset kept here.
    lastReference_ = {};
    synced_ = true;
    return;
  }
  // If the transform and the reference both changed since the last run, the transform's branch is
  // taken and the offset is measured from the new reference.
  if (!synced_) {
    local.x = ref.x + anchoredPosition_.x;
    local.y = ref.y + anchoredPosition_.y;
    t.SetLocalPosition(local);
  } else if (local.xy() != lastLocal_) {
    // Moved through its transform (a tween, a follower, SetParent): the transform wins.
    anchoredPosition_ = local.xy() - ref;
  } else if (ref != lastReference_) {
    // The parent's rect or the anchors changed: keep the offset from the anchors.
    local.x = ref.x + anchoredPosition_.x;
    local.y = ref.y + anchoredPosition_.y;
    t.SetLocalPosition(local);
  }
  lastLocal_ = local.xy();
  lastReference_ = ref;
  synced_ = true;
}

Vec2 RectTransform::anchoredPosition() {
  Sync();
  return anchoredPosition_;
}

void RectTransform::SetAnchoredPosition(Vec2 p) {
  anchoredPosition_ = p;
  Rect parentRect;
  const bool has = ParentRectOf(*object(), parentRect);
  Transform& t = transform();
  Vec3 local = t.localPosition();
  Vec2 ref;
  if (AnchorReference(has ? &parentRect : nullptr, ref)) {
    local.x = ref.x + p.x;
    local.y = ref.y + p.y;
  } else {
    local.x = p.x;
    local.y = p.y;
    ref = {};
  }
  t.SetLocalPosition(local);
  // Stored so that the next Sync does not take this write for an outside move.
  lastLocal_ = local.xy();
  lastReference_ = ref;
  synced_ = true;
}

// The inverse of ComputeRect: for size 300 in a parent 400 wide with anchors 0 to 1, sizeDelta
// becomes -100.
void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  Rect parentRect;
  const bool has = ParentRectOf(*object(), parentRect);
  if (axis == Axis::Horizontal)
    sizeDelta.x = size - (has ? (anchorMax.x - anchorMin.x) * parentRect.width : 0.0f);
  else
    sizeDelta.y = size - (has ? (anchorMax.y - anchorMin.y) * parentRect.height : 0.0f);
}

void RectTransform::SetSize(Vec2 size) {
  SetSizeWithCurrentAnchors(Axis::Horizontal, size.x);
  SetSizeWithCurrentAnchors(Axis::Vertical, size.y);
}

Vec3 RectTransform::position() const { return transform().position(); }

void RectTransform::SetPosition(Vec3 p) {
  transform().SetPosition(p);
  // Once the element has been synced before, this takes the move into anchoredPosition at once.
  Sync();
}

void RectTransform::GetWorldCorners(Vec3 out[4]) const {
  const Rect r = rect();
  const Affine2D m = transform().LocalToWorld();  // once for the four corners
  out[0] = m.Apply({r.x, r.y});
  out[1] = m.Apply({r.x, r.y + r.height});
  out[2] = m.Apply({r.x + r.width, r.y + r.height});
  out[3] = m.Apply({r.x + r.width, r.y});
}

Vec3 RectTransform::worldCenter() const {
  const Rect r = rect();
  return transform().TransformPoint({r.x + r.width * 0.5f, r.y + r.height * 0.5f});
}

Canvas* RectTransform::canvas() const { return Canvas::DrawingCanvasOf(*object()); }

}  // namespace engine
