#pragma once
// The rectangle of a UI element, laid out inside its parent's rectangle.
//
// Units are interface units: canvas units on a screen-space canvas (the 1920 x 1080 reference),
// and on a world-space canvas units that the canvas scales to the world by its `worldScale`.
//
// Layout, per axis, in the parent's local space (origin at the parent's pivot):
//   anchor corners  = parent rect min + anchorMin (anchorMax) * parent rect size
//   size            = (anchor max corner - anchor min corner) + sizeDelta
//   pivot position  = anchor min corner + (anchor max - anchor min corner) * pivot + anchoredPosition
// The pivot position IS the object's transform local position: the transform stays the one truth
// for placement, so tweens, followers and SetParent move UI elements like any object, and
// anchoredPosition is kept in step with it:
//   - at creation (the first activation) the `anchoredPosition` field places the transform;
//   - afterwards a move of the transform changes anchoredPosition, and a change of the parent's
//     rect (or of the anchors) moves the transform so that anchoredPosition is kept.
// So an object built in code should get its RectTransform before it is placed (or be placed with
// SetAnchoredPosition). The rect itself (rect()) is relative to the pivot: its origin is at
// -pivot * size. Rotation and scale come from the transform.
//
// An object under a canvas without a RectTransform counts as one that fills its parent's rect.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Registry.h"

namespace engine {

class Canvas;

class RectTransform : public Component {
 public:
  enum class Axis { Horizontal = 0, Vertical = 1 };

  /// Normalised corners of the anchor box in the parent rect ((0, 0) bottom-left, (1, 1) top-right).
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  /// Normalised point of the rect that sits at the object's position.
  Vec2 pivot{0.5f, 0.5f};
  /// Size beyond the anchor box, interface units (with equal anchors: the size).
  Vec2 sizeDelta{100, 100};

  template <class Self>
  static void DescribeFields(FieldList<Self>& f) {
    f.Add("anchorMin", &RectTransform::anchorMin);
    f.Add("anchorMax", &RectTransform::anchorMax);
    f.Add("pivot", &RectTransform::pivot);
    f.Add("sizeDelta", &RectTransform::sizeDelta);
    f.Add("anchoredPosition", &RectTransform::anchoredPosition_);
  }

  /// The pivot's offset from its anchor reference point, interface units.
  Vec2 anchoredPosition();
  void SetAnchoredPosition(Vec2 p);

  /// The rect in local units, relative to the pivot.
  Rect rect() const;
  Vec2 size() const {
    const Rect r = rect();
    return {r.width, r.height};
  }
  /// Sets sizeDelta so that the size along `axis` becomes `size` with the current anchors.
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  /// Both axes at once.
  void SetSize(Vec2 size);

  /// World position of the pivot (see Canvas.h for what "world" is on each kind of canvas).
  Vec3 position() const;
  void SetPosition(Vec3 p);
  /// The rect's corners in world space: bottom-left, top-left, top-right, bottom-right.
  void GetWorldCorners(Vec3 out[4]) const;
  /// World position of the rect's centre.
  Vec3 worldCenter() const;

  /// The canvas this element is drawn by (nearest enclosing canvas), or nullptr.
  Canvas* canvas() const;

  /// Brings the transform and anchoredPosition in step (see above). `parentRect` is the parent's
  /// rect when the caller has it (layout walks), else it is computed.
  void Sync();
  void Sync(const Rect* parentRect);

  /// The local rect of any object: its RectTransform's, a root canvas's, or (no RectTransform)
  /// its parent's rect seen from the object. Zero at the origin for objects outside every canvas.
  static Rect RectOf(const Object& object);
  /// The same with the parent's rect given (nullptr: the object has no laid-out parent).
  static Rect RectOf(const Object& object, const Rect* parentRect);
  /// The rect `object` is laid out in, or false when it has none (a root or a root canvas).
  static bool ParentRectOf(const Object& object, Rect& out);

  void OnCreate() override { Sync(); }

 private:
  /// Anchor reference point in the parent's space, or false when there is no parent rect.
  bool AnchorReference(const Rect* parentRect, Vec2& out) const;
  Rect ComputeRect(const Rect* parentRect) const;

  Vec2 anchoredPosition_{};
  Vec2 lastLocal_{};
  Vec2 lastReference_{};
  bool synced_ = false;
};

}  // namespace engine
