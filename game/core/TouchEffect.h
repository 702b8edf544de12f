#pragma once
// The ripple shown where a touch begins.
#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Camera.h"

class TouchEffect : public engine::Component {
 public:
  engine::Ref<engine::Animator> animatorCircleEffect;
  engine::Ref<engine::Camera> cameraGame;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    f.Add("animatorCircleEffect", &TouchEffect::animatorCircleEffect);
  }

  void OnCreate() override;
  void OnUpdate() override;
  /// Ripples started so far (diagnostics and tests).
  int rippleCount() const { return rippleCount_; }

 private:
  int rippleCount_ = 0;
};
