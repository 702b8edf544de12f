#pragma once
// Stretches a tiled or sliced rope sprite from one point to another every frame: the rope sits on
// the start point, turns towards the end point and is as wide as the gap between them.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "engine/render/SpriteRenderer.h"

class RopeLineScript : public engine::Component {
 public:
  engine::Ref<engine::Object> pointStart;
  engine::Ref<engine::Object> pointEnd;
  /// Drawn in tiled or sliced mode; only its width is changed.
  engine::Ref<engine::SpriteRenderer> ropeLine;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    f.Add("pointStart", &RopeLineScript::pointStart);
    f.Add("pointEnd", &RopeLineScript::pointEnd);
    f.Add("ropeLine", &RopeLineScript::ropeLine);
  }

  /// Width given to a rope whose points coincide, so the sprite never collapses to nothing.
  static constexpr float kMinWidth = 0.01f;

  // Late, so points moved by tweens, animation or physics this frame are already in place.
  void OnLateUpdate() override;
};
