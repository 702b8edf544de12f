#pragma once
// Keeps a background piece at a fixed x-y offset from the main camera, after everything else has
// moved this frame.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "engine/render/Camera.h"

class BGObjectsFollowCamera : public engine::Component {
 public:
  /// The main camera, taken at creation (or at the first frame when there was none yet).
  engine::Ref<engine::Camera> camera;
  /// The piece's offset from the camera, taken with the camera.
  float spaceWidth = 0;
  float spaceHeight = 0;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    f.Add("spaceWidth", &BGObjectsFollowCamera::spaceWidth);
    f.Add("spaceHeight", &BGObjectsFollowCamera::spaceHeight);
  }

  void OnCreate() override;
  void OnStart() override;
  void OnLateUpdate() override;

 private:
  void TakeCamera();
  bool taken_ = false;
};
