#pragma once
// What makes sources audible. The logical state of every source (playing, paused, its time, when a
// clip ends, when a delay is over) is kept by AudioSource itself on the unscaled clock, the same for
// every back end; a back end only starts, pauses and stops voices when told. So game logic behaves
// the same with the SDL audio back end (window mode) and the null back end (headless, or when no
// sound device opens).
#include <memory>
#include <string>

namespace engine {

class AudioClip;

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual const char* name() const = 0;
  /// Starts `clip` from its beginning; held silent when `paused` until SetVoicePaused(false).
  /// Returns a voice handle, or -1 when nothing sounds (null back end, undecodable file).
  virtual int StartVoice(const AudioClip& clip, bool loop, float volume, bool paused) = 0;
  /// Each handle is stopped at most once; afterwards it is never used again.
  virtual void StopVoice(int voice) = 0;
  virtual void SetVoicePaused(int voice, bool paused) = 0;
  /// 0..1.
  virtual void SetVoiceVolume(int voice, float volume) = 0;
};

/// Silent: no voices. The states and timings of the sources run as with sound.
class NullAudioBackend : public AudioBackend {
 public:
  const char* name() const override { return "null"; }
  int StartVoice(const AudioClip&, bool, float, bool) override { return -1; }
  void StopVoice(int) override {}
  void SetVoicePaused(int, bool) override {}
  void SetVoiceVolume(int, float) override {}
};

/// The process's back end (null until a device is opened).
class Audio {
 public:
  static AudioBackend& backend();
  /// Replaces the back end (nullptr: the null one). Voices of the old one are forgotten: sources
  /// playing on it go on silently.
  static void SetBackend(std::unique_ptr<AudioBackend> backend);
  /// Changes whenever the back end is replaced, so sources can tell a stale voice handle.
  static unsigned generation();
  /// Opens the sound device (SdlAudioBackend); on failure keeps the null back end, writes the
  /// reason to the log and returns false.
  static bool OpenDevice();
  /// Back to the null back end (closes the device).
  static void Shutdown() { SetBackend(nullptr); }
};

}  // namespace engine
