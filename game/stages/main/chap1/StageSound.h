#pragma once
// The chapter's stage sounds in one place: one-shot effects, looped step sounds and the stop of
// every looped sound, each a no-op without an audio manager.
#include "game/core/AudioManager.h"

class StageSound {
 public:
  /// A one-shot effect (volume 0.8 unless a site says otherwise).
  static void Effect(const char* sound, float delay = 0, float volume = 0.8f);
  /// A looped sound at volume 1; its player, or null.
  static AudioPlayer* Loop(const char* sound, float delay = 0);
  /// Stops every looped sound at once.
  static void StopLoops();
};
