#pragma once
// SDL2_mixer back end: one mixer channel per sounding voice, grown on demand; clips decoded into
// chunks on first play and kept until the device closes.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioBackend.h"

struct Mix_Chunk;

namespace engine {

class MixerAudioBackend : public AudioBackend {
 public:
  /// Opens the device (44.1 kHz stereo); nullptr with `error` set when it cannot.
  static std::unique_ptr<MixerAudioBackend> Open(std::string& error);
  ~MixerAudioBackend() override;

  const char* name() const override { return "SDL_mixer"; }
  int StartVoice(const AudioClip& clip, bool loop, float volume, bool paused) override;
  void StopVoice(int voice) override;
  void SetVoicePaused(int voice, bool paused) override;
  void SetVoiceVolume(int voice, float volume) override;

 private:
  MixerAudioBackend() = default;
  struct Voice {
    int channel = -1;
    Mix_Chunk* chunk = nullptr;
    bool loop = false;
    bool started = false;  // a voice started paused reaches the mixer only when resumed
  };
  Mix_Chunk* ChunkFor(const AudioClip& clip);
  int TakeChannel();

  std::unordered_map<std::string, Mix_Chunk*> chunks_;  // by file; nullptr: could not decode
  std::unordered_map<int, Voice> voices_;
  std::vector<int> freeChannels_;
  int channelCount_ = 0;
  int nextVoice_ = 0;
};

}  // namespace engine
