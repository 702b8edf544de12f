#pragma once
// The frame-rate overlay: smoothed frame time and frames per second, refreshed every `timeDelay`
// unscaled seconds while shown.
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "game/core/Singleton.h"

class FPSDisplay : public Singleton<FPSDisplay> {
 public:
  engine::Ref<engine::Text> textFps;
  engine::Ref<engine::Object> bG;
  float deltaTime = 0;
  bool isShowGui = false;
  /// Despite its name: the unscaled seconds gathered since the last refresh of the text.
  float timeScale = 0;
  float timeDelay = 0.15f;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    f.Add("textFps", &FPSDisplay::textFps);
    f.Add("bG", &FPSDisplay::bG);
    f.Add("isShowGui", &FPSDisplay::isShowGui);
    f.Add("timeDelay", &FPSDisplay::timeDelay);
  }

  /// Sets the application's target frame rate (-1: the platform's) and shows or hides the overlay.
  void SetFps(int fps, bool isShowGui);
  void OnUpdate() override;
  /// Times the text has been rewritten (diagnostics and tests).
  int refreshCount() const { return refreshCount_; }

 private:
  int refreshCount_ = 0;
};
