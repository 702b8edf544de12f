#pragma once
// Loads the game's sound clips: every clip lives under the resource folder "Sounds/", and callers
// pass the rest of the path ("Characters/Walk").
#include <string>

#include "engine/audio/AudioClip.h"

class AudioClipMP3 {
 public:
  /// The clip of the resource "Sounds/" + `fileName`; nullptr when it is missing or not a sound.
  /// `retry` is ignored.
  static engine::AudioClipPtr GetClip(const std::string& fileName, int retry = 0);
  /// GetClip(fileName, 0).
  static engine::AudioClipPtr GetAudioClip(const std::string& fileName);
  /// Deletes the folder "wav" of the data folder with its contents, when it exists. Nothing else.
  static void ClearWavFiles();
};
