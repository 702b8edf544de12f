/*
 * Builds volume tweens that read and write through the player, so the type's scale and sound
 * switch apply to every step.
 */
#include "game/core/AudioPlayerExtension.h"

#include <algorithm>

#include "engine/tween/Tweens.h"
#include "game/core/AudioPlayer.h"

engine::Tween AudioPlayerExtension::DOVolume(AudioPlayer* target, float endValue, float duration) {
  // A null player gives an empty tween. The callbacks below check their reference on each call.
  if (!target) return {};
  engine::Ref<AudioPlayer> player(target);
  return engine::Tweens::To(
      engine::Ref<engine::Trackable>(target), [player] { return player ? player->volume() : 0.0f; },
      [player](float v) {
        if (player) player->SetVolume(v);
      },
      std::clamp(endValue, 0.0f, 1.0f), duration);
}

engine::Tween AudioPlayerExtension::DOFade(AudioPlayer* target, float endValue, float duration) {
  return DOVolume(target, endValue, duration);
}
