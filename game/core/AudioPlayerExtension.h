#pragma once
// Volume tweens of a sound player.
#include "engine/tween/Tween.h"

class AudioPlayer;

class AudioPlayerExtension {
 public:
  /// A float tween from the source's current volume to `endValue` (clamped to 0..1) over `duration`
  /// seconds, each value written through SetVolume. Its target is the player: it stops silently
  /// when the player is destroyed.
  static engine::Tween DOVolume(AudioPlayer* target, float endValue, float duration);
  /// The same as DOVolume.
  static engine::Tween DOFade(AudioPlayer* target, float endValue, float duration);
};
