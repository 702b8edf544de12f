#pragma once
// A component that plays one clip at a time, and the listener pause.
//
// Timing: sound runs on the unscaled clock, whatever the game time scale (0 included). The world's
// AudioSystem advances every playing source at the start of each frame (before any component hook)
// by that frame's unscaled delta, so a source played during frame N has advanced by the frames after
// N: a 1.5 s clip played in frame N reads IsPlaying() false from the frame whose unscaled time is
// 1.5 s after frame N's. The delay of PlayDelayed counts on the same clock. The listener pause
// freezes the progress of every source of the world (and silences them) until resumed.
//
// States: Stopped; Playing, which includes the wait of PlayDelayed (IsPlaying() is true then, time()
// is 0); Paused (from either). A non-looping source stops by itself at the end of its clip; a
// looping one wraps around. Turning `loop` off lets the current pass finish.
//
// A source whose object is deactivated, or which is disabled or destroyed, stops. Play on a source
// that is not active and enabled logs a warning and does nothing.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"

namespace engine {

/// A clip field in a scene file: its resource path ("Sounds/Musics/MainMenu") or null.
template <>
struct FieldTraits<AudioClipPtr> {
  static bool Read(const Json& v, AudioClipPtr& out, ReadContext& ctx);
  static Json Write(const AudioClipPtr& c) { return c ? Json(c->name()) : Json(nullptr); }
  static void Copy(const AudioClipPtr& s, AudioClipPtr& d, const CopyContext&) { d = s; }
};

class AudioSource : public Component {
 public:
  enum class State { Stopped, Playing, Paused };

  template <class Self>
  static void DescribeFields(FieldList<Self>& f) {
    f.Add("clip", &AudioSource::clip_);
    f.Add("loop", &AudioSource::loop_);
    f.Add("volume", &AudioSource::volume_);
    f.Add("playOnAwake", &AudioSource::playOnAwake_);
  }
  ~AudioSource() override;

  const AudioClipPtr& clip() const { return clip_; }
  /// Setting another clip stops the source.
  void SetClip(AudioClipPtr clip);
  bool loop() const { return loop_; }
  void SetLoop(bool loop) { loop_ = loop; }
  /// 0..1 (clamped).
  float volume() const { return volume_; }
  void SetVolume(float volume);
  /// Plays the clip when the source becomes enabled (off by default).
  bool playOnAwake() const { return playOnAwake_; }
  void SetPlayOnAwake(bool on) { playOnAwake_ = on; }

  /// Starts the clip from its beginning now (restarting it when already playing). No clip: nothing.
  void Play() { PlayDelayed(0); }
  /// Starts the clip from its beginning after `seconds` of unscaled time (<= 0: now).
  void PlayDelayed(float seconds);
  /// Only while playing (or waiting its delay): freezes it where it is.
  void Pause();
  /// Only while paused: goes on from where it was.
  void UnPause();
  /// Back to the start, silent. Nothing when already stopped.
  void Stop();

  State state() const { return state_; }
  bool IsPlaying() const { return state_ == State::Playing; }
  /// Seconds into the clip (0 while stopped or waiting its delay).
  float time() const { return static_cast<float>(playhead_); }
  /// Delay still to wait before the clip starts, seconds.
  float delayRemaining() const { return static_cast<float>(delay_); }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class AudioSystem;
  void Advance(double dt, bool listenerPaused);
  void StartVoice(bool listenerPaused);
  void StopVoice();
  bool HasVoice() const;
  void SyncVoicePause(bool listenerPaused);

  AudioClipPtr clip_;
  bool loop_ = false;
  float volume_ = 1.0f;
  bool playOnAwake_ = false;

  State state_ = State::Stopped;
  double playhead_ = 0;
  double delay_ = 0;         // > 0 while waiting for PlayDelayed
  int voice_ = -1;
  unsigned voiceGeneration_ = 0;
  bool voiceLoops_ = false;  // the voice was started looping
};

/// Advances the world's sources; holds the listener pause.
class AudioSystem : public WorldSystem {
 public:
  explicit AudioSystem(World& world) : world_(world) {}
  void OnFrameBegin() override;
  bool paused() const { return paused_; }
  void SetPaused(bool paused);
  /// Adds a source to those advanced each frame (Play does it).
  void Track(AudioSource* source);
  /// Sources currently tracked (playing, waiting or paused).
  size_t trackedCount() const { return sources_.size(); }

 private:
  World& world_;
  std::vector<Ref<AudioSource>> sources_;
  bool paused_ = false;
};

/// The listener pause of the current world: every sound stops where it is, and goes on when resumed.
class AudioListener {
 public:
  static void SetPause(bool paused);
  static bool pause();
};

}  // namespace engine
