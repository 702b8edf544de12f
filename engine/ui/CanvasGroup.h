#pragma once
// Fades and locks a UI subtree at once: alpha multiplies down the tree, and a group that does not
// block raycasts or is not interactable takes its subtree out of touch routing (touches go through
// to whatever lies beneath). Groups nest multiplicatively unless one ignores its parent groups.
#include "engine/anim/ColorTarget.h"
#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace engine {

class CanvasGroup : public Component, public AlphaTarget {
 public:
  float alpha = 1;
  /// False: buttons and fields below do not react, and their graphics do not catch touches.
  bool interactable = true;
  /// False: graphics below do not catch touches.
  bool blocksRaycasts = true;
  /// Starts afresh here instead of combining with the groups above.
  bool ignoreParentGroups = false;

  template <class Self>
  static void DescribeFields(FieldList<Self>& f) {
    f.Add("alpha", &CanvasGroup::alpha);
    f.Add("interactable", &CanvasGroup::interactable);
    f.Add("blocksRaycasts", &CanvasGroup::blocksRaycasts);
    f.Add("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
  }

  float GetAlpha() const override { return alpha; }
  void SetAlpha(float a) override { alpha = a; }

  /// The combined state of the groups on an object and its ancestors.
  struct State {
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
  };
  /// `state` combined with the enabled groups on `object` itself (walks use this level by level).
  static State Apply(const Object& object, State state);
  /// The state at `object`: every enabled group on it and above it.
  static State StateAt(const Object& object);

 private:
  /// `above` as this group leaves it.
  State Combine(State above) const;
};

}  // namespace engine
