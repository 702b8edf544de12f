/*
 * Fades one image in and out as a screen cover and switches its touch blocking along with it.
 * Every fade carries the same per-panel id, which is how ResetFlash finds them all.
 */
#include "game/actors/FlashPanel.h"

#include <utility>

#include "engine/core/Object.h"
#include "engine/tween/TweenSystem.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/UiTweens.h"

STORYBET_REGISTER_COMPONENT(FlashPanel, "FlashPanel")

void FlashPanel::OnCreate() { intance = engine::Ref<FlashPanel>(this); }

void FlashPanel::SetBlocking(bool on) {
  if (imageFlash) imageFlash->raycastTarget = on;
}

// With ShowFlash(1, 0.5, 0.25) the callback runs at 0.5 s, the fade out starts at 1.5 s and
// touches pass again at 1.75 s. Without an image nothing starts and the callback is not run.
void FlashPanel::ShowFlash(float durationActive, float durationShow, float durationHide,
                           std::function<void()> callbackFadeIn) {
  if (!imageFlash) return;
  SetBlocking(true);
  engine::Ref<engine::Image> image = imageFlash;
  engine::Tweens::Sequence(*this)
      .Append(engine::Tweens::Fade(engine::Ref<engine::Graphic>(image), 1, durationShow))
      .AppendCallback([callback = std::move(callbackFadeIn)] {
        if (callback) callback();
      })
      .AppendInterval(durationActive)
      .Append(engine::Tweens::Fade(engine::Ref<engine::Graphic>(image), 0, durationHide))
      .AppendCallback([this] { SetBlocking(false); })
      .SetId(FlashId());
}

void FlashPanel::TurnOnFlash(float durationShow) {
  if (!imageFlash) return;
  SetBlocking(true);
  engine::Tweens::Fade(engine::Ref<engine::Graphic>(imageFlash), 1, durationShow).SetId(FlashId());
}

void FlashPanel::TurnOffFlash(float durationHide) {
  if (!imageFlash) return;
  engine::Tweens::Fade(engine::Ref<engine::Graphic>(imageFlash), 0, durationHide)
      .BindTo(*this)
      .OnComplete([this] { SetBlocking(false); })
      .SetId(FlashId());
}

std::string FlashPanel::FlashId() const { return std::to_string(object()->GetInstanceID()) + "flash"; }

void FlashPanel::ResetFlash() {
  // The tweens are killed before the alpha is written, since a fade still running would overwrite
  // the zero on its next update.
  if (auto* tweens = world()->FindSystem<engine::TweenSystem>()) tweens->Kill(FlashId());
  if (!imageFlash) return;
  engine::Color c = imageFlash->color;
  c.a = 0;
  imageFlash->color = c;
  SetBlocking(false);
}
