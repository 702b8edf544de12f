#pragma once
// The loading screen with its fill bar. Game time stops while it is up; the bar runs on real time,
// fills to 0.3, waits for the asset task (if any), fills to 1 and closes. Present once in the
// scene; reached through `instance`.
#include <functional>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "engine/io/AssetLoader.h"
#include "engine/routine/Routine.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"

class LoadingManager : public engine::Component {
 public:
  /// The scene's loading screen, set at creation and empty once it is destroyed.
  static inline engine::Ref<LoadingManager> instance;

  /// The screen's object.
  engine::Ref<engine::Object> panelLoading;
  /// The bar: an image whose fill amount runs from 0 to 1.
  engine::Ref<engine::Image> imageSlideLoading;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    f.Add("panelLoading", &LoadingManager::panelLoading);
    f.Add("imageSlideLoading", &LoadingManager::imageSlideLoading);
  }

  /// Shows the screen for about `durationWaitingLoading` real seconds (0.85 s for 0.5, 3.35 s for
  /// 3) plus the wait for `task` (none: no wait); `callback` (none allowed) runs once it has closed.
  /// A new call replaces a screen still running: its callback is dropped.
  void SetDataLoading(float durationWaitingLoading, std::function<void()> callback,
                      std::shared_ptr<engine::LoadTask> task);
  /// The screen is up.
  bool IsLoading() const;

  void OnCreate() override;
  void OnDestroy() override;

 private:
  engine::Routine SecondHalf(float duration, std::function<void()> callback, std::shared_ptr<engine::LoadTask> task);
  void Close(std::function<void()> callback);
  void KillScreen();

  engine::Sequence firstHalf_;
  engine::Sequence lastPart_;
  engine::RoutineHandle wait_;
};
