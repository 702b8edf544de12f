/*
 * Runs the loading screen in two tween sequences with a wait between them: the bar fills to 0.3,
 * SecondHalf waits for the task, then the bar runs to 1 and Close hands over to the callback. Game
 * time stands still from SetDataLoading until Close, so both sequences use SetUpdate(true) to
 * advance at time scale 0.
 */
#include "game/core/LoadingManager.h"

#include <algorithm>
#include <utility>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/UiTweens.h"

STORYBET_REGISTER_COMPONENT(LoadingManager, "LoadingManager")

void LoadingManager::OnCreate() { instance = engine::Ref<LoadingManager>(this); }

void LoadingManager::OnDestroy() {
  KillScreen();
  if (instance.get() == this) instance.reset();
}

bool LoadingManager::IsLoading() const { return panelLoading && panelLoading->activeSelf(); }

void LoadingManager::KillScreen() {
  firstHalf_.Kill(false);
  lastPart_.Kill(false);
  StopRoutine(wait_);
}

void LoadingManager::SetDataLoading(float durationWaitingLoading, std::function<void()> callback,
                                    std::shared_ptr<engine::LoadTask> task) {
  // A new load replaces one in progress, whose callback is then dropped.
  KillScreen();
  if (panelLoading) panelLoading->SetActive(true);
  world()->time().SetTimeScale(0);
  if (imageSlideLoading) imageSlideLoading->SetFillAmount(0);
  const float d = durationWaitingLoading;
  firstHalf_ = engine::Tweens::Sequence(*this);
  firstHalf_.AppendInterval(0.1f);
  if (imageSlideLoading) firstHalf_.Append(engine::Tweens::FillAmount(imageSlideLoading, 0.3f, 0.15f));
  else firstHalf_.AppendInterval(0.15f);
  firstHalf_.AppendInterval(d / 3)
      .AppendCallback([this, d, callback = std::move(callback), task = std::move(task)]() mutable {
        // Memory is reclaimed by its owners as it goes; the second half starts here.
        wait_ = StartRoutine(SecondHalf(d, std::move(callback), std::move(task)));
      })
      .SetUpdate(true);
}

engine::Routine LoadingManager::SecondHalf(float duration, std::function<void()> callback,
                                           std::shared_ptr<engine::LoadTask> task) {
  // A load without a task counts as ready at once.
  auto ready = [task] { return !task || task->IsDone(); };
  co_await engine::WaitUntil(ready);
  lastPart_ = engine::Tweens::Sequence(*this);
  // With 0.5 seconds asked, 2 * 0.5 / 3 gives 0.33; with 0.2 it would be 0.13, so the 0.2 minimum
  // applies.
  const float fill = std::max(2 * duration / 3, 0.2f);
  if (imageSlideLoading)
    lastPart_.Append(engine::Tweens::FillAmount(imageSlideLoading, 0.8f, fill))
        .Append(engine::Tweens::FillAmount(imageSlideLoading, 1.0f, 0.1f));
  else
    lastPart_.AppendInterval(fill + 0.1f);
  lastPart_
      .AppendCallback([this, callback = std::move(callback)] { Close(callback); })
      .SetUpdate(true);
}

void LoadingManager::Close(std::function<void()> callback) {
  // The clock and the panel are restored before the callback, which may stop time again, as
  // LevelManager does for a short wallet.
  world()->time().SetTimeScale(1);
  if (imageSlideLoading) imageSlideLoading->SetFillAmount(1);
  if (panelLoading) panelLoading->SetActive(false);
  if (callback) callback();
}
