#pragma once
// The window back end on SDL's own audio device: the engine mixes its voices itself in the device
// callback, each voice streaming its clip from the file (read a few kilobytes at a time, converted
// to the device's rate and layout as it goes). Starting a voice decodes nothing, so no first play
// holds up a frame, and no clip is ever kept whole in memory. Plays WAV files (8, 16 or 32-bit
// integer or 32-bit float PCM); other files log that they cannot be decoded and stay silent.
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include <SDL_audio.h>

#include "engine/audio/AudioBackend.h"

namespace engine {

class SdlAudioBackend : public AudioBackend {
 public:
  /// Opens the default device (44.1 kHz stereo, or what SDL converts it to); nullptr with `error`
  /// set when it cannot.
  static std::unique_ptr<SdlAudioBackend> Open(std::string& error);
  ~SdlAudioBackend() override;
  SdlAudioBackend(const SdlAudioBackend&) = delete;
  SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

  const char* name() const override { return "SDL audio"; }
  int StartVoice(const AudioClip& clip, bool loop, float volume, bool paused) override;
  void StopVoice(int voice) override;
  void SetVoicePaused(int voice, bool paused) override;
  void SetVoiceVolume(int voice, float volume) override;

  /// Voices that have not run out of samples (paused ones included), and the paused ones.
  int soundingVoices();
  int pausedVoices();

 private:
  struct Source;
  /// What both threads see of a voice: the device thread marks it when the samples run out.
  struct Shared {
    std::atomic<bool> ended{false};
  };
  /// The device thread's own state of a voice.
  struct Voice {
    std::shared_ptr<const Source> source;
    std::shared_ptr<Shared> shared;
    SDL_AudioStream* stream = nullptr;
    uint64_t position = 0;  // bytes of the sample data already fed to the stream
    float volume = 1;
    bool loop = false;
    bool paused = false;
    bool flushed = false;
  };
  /// The main thread's view of a voice.
  struct Entry {
    std::shared_ptr<Shared> shared;
    bool paused = false;
  };
  /// A change the main thread hands to the device thread. The queue's lock is only ever held to
  /// add or take commands, so the game never waits for a mix to finish.
  struct Command {
    enum class Kind { Start, Stop, Pause, Volume } kind;
    int voice = 0;
    Voice start;
    bool paused = false;
    float volume = 1;
  };
  SdlAudioBackend() = default;
  std::shared_ptr<const Source> SourceFor(const AudioClip& clip);
  void Post(Command command);
  static void Callback(void* self, Uint8* out, int length);
  void Apply();
  void Mix(float* out, int samples);
  /// Fills `out` with up to `bytes` converted bytes of the voice; returns how many it produced.
  int Pull(Voice& v, float* out, int bytes);

  SDL_AudioDeviceID device_ = 0;
  SDL_AudioSpec spec_{};
  // Main thread.
  std::unordered_map<std::string, std::shared_ptr<const Source>> sources_;  // by file; null: cannot play
  std::unordered_map<int, Entry> entries_;
  int nextVoice_ = 0;
  // Between the threads.
  std::mutex commandsMutex_;
  std::vector<Command> commands_;
  // Device thread.
  std::vector<Command> applying_;
  std::unordered_map<int, Voice> voices_;
  std::vector<float> scratch_;
  std::vector<unsigned char> readBuffer_;
};

}  // namespace engine
