#pragma once
// The window back end on SDL's own audio device: the engine mixes its voices itself, each voice
// streaming its clip from the file (read a few kilobytes at a time, converted to the device's rate
// and layout as it goes). Starting a voice decodes nothing, so no first play holds up a frame, and
// no clip is ever kept whole in memory. Plays WAV files (8, 16 or 32-bit integer or 32-bit float
// PCM); other files log that they cannot be decoded and stay silent.
//
// The mixing runs on the worker service (the feeder, one long job there): it applies the main
// thread's commands, reads the files, frees stopped streams and writes mixed samples into a ring a
// couple of device buffers long. SDL's device callback only copies what is ready from that ring
// (silence if nothing is) and wakes the feeder: it reads no file, frees nothing and takes no lock,
// so a slow disk cannot make it miss its deadline. When the worker service has no thread at all,
// the callback feeds the ring itself.
#include <atomic>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include <SDL_audio.h>

#include "engine/audio/AudioBackend.h"

namespace engine {

class Workers;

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
  /// What both threads see of a voice: the feeder marks it when the samples run out.
  struct Shared {
    std::atomic<bool> ended{false};
  };
  /// The feeder's own state of a voice.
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
  /// A change the main thread hands to the feeder. The queue's lock is only ever held to add or
  /// take commands (never by the device callback), so the game never waits for a mix to finish.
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
  /// The feeder's loop: fills the ring, sleeps until the callback has taken some, until told to stop.
  void FeedLoop(Workers& workers);
  /// Mixes blocks into the ring while it has room for one.
  void Feed();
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
  // Main thread and feeder.
  std::mutex commandsMutex_;
  std::vector<Command> commands_;
  // Feeder and device callback: one writer, one reader, no lock.
  std::vector<float> ring_;
  std::atomic<uint64_t> written_{0}, read_{0};  // samples ever written to and read from the ring
  std::atomic<uint32_t> demand_{0};             // bumped by the callback: wakes the feeder
  std::atomic<bool> stopFeeder_{false};
  std::future<void> feeder_;
  bool feedInCallback_ = false;  // no worker thread to feed from
  int block_ = 0;                // samples the feeder mixes at a time
  // Feeder.
  std::vector<Command> applying_;
  std::unordered_map<int, Voice> voices_;
  std::vector<float> scratch_, mixBuffer_;
  std::vector<unsigned char> readBuffer_;
};

}  // namespace engine
