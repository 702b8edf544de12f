#pragma once
// Feeds a line renderer with the world positions of its points every frame; points that are
// inactive (or gone) are left out and the rest stay joined in their listed order.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "engine/render/LineRenderer.h"

class LineRenderAddPoints : public engine::Component {
 public:
  std::vector<engine::Ref<engine::Object>> points;
  engine::Ref<engine::LineRenderer> lineRenderer;
  /// The positions handed over this frame.
  std::vector<engine::Vec3> pointPosition;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    f.Add("points", &LineRenderAddPoints::points);
    f.Add("lineRenderer", &LineRenderAddPoints::lineRenderer);
  }

  // Late, so points moved by tweens, animation or physics this frame are already in place.
  void OnLateUpdate() override;
};
