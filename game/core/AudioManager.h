#pragma once
// All of the game's sound goes through here. A play call takes a player of the asked play type
// (a free one, or a new one), sets its volume from the caller's volume and the type, starts the
// clip and hands the player back, so the caller may keep it (in an engine::Ref) to pause, resume,
// replay or stop that one sound.
//
// Players are pooled by type under the manager's object and live as long as the manager (which
// survives level loads). A Music request always gets the one music player; Effect, LoopedSound and
// Voice requests get the first of their type in state Stopped. So a stopped player is free even
// while a caller still holds it: the next request of its type may take it, and the old holder then
// drives the new sound. Effects and voices free their player when their completion timer (a tween
// sequence in scaled game time) fires; looped sounds only when somebody stops them.
//
// Path arguments are relative to "Sounds/" (see AudioClipMP3). A missing clip still takes a player
// and sets its volume; nothing plays.
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Ref.h"
#include "game/core/Singleton.h"

class AudioPlayer;

class AudioManager : public Singleton<AudioManager> {
 public:
  enum class PlayingType { Music = 0, Effect = 1, LoopedSound = 2, Voice = 3 };

  /// Every player made so far, in creation order (only Clear shrinks it).
  std::vector<engine::Ref<AudioPlayer>> audioPlayers;
  /// Kept for the scene data; nothing plays on it.
  engine::Ref<AudioPlayer> mainBackgroundMusic;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    f.Add("audioPlayers", &AudioManager::audioPlayers);
    f.Add("mainBackgroundMusic", &AudioManager::mainBackgroundMusic);
  }

  // ---- play calls: `volumn` is the caller's volume (0..1), `delay` seconds before the sound starts.
  // Each returns the player it used (nullptr only when the manager has no world).

  /// The core call: takes a player, sets its volume, and plays `clip` (when there is one) clearing
  /// the player's queue.
  AudioPlayer* PlayAudio(const engine::AudioClipPtr& clip, PlayingType type, float volumn, float delay);
  AudioPlayer* PlayAudio(const std::string& file, PlayingType type, float volumn, float delay);

  /// On the single music player; the same clip already playing only gets the new volume.
  AudioPlayer* PlayMusic(const std::string& filePath, float volumn = 1.0f, float delay = 0.0f);
  AudioPlayer* PlayMusic(const engine::AudioClipPtr& clip, float volumn = 1.0f, float delay = 0.0f);
  /// Loops until stopped (by the holder, or by Stop(LoopedSound)).
  AudioPlayer* PlayLooppedSound(const std::string& filePath, float volumn = 1.0f, float delay = 0.0f);
  AudioPlayer* PlayLoopedSound(const engine::AudioClipPtr& clip, float volumn = 1.0f, float delay = 0.0f);
  /// Plays once; the player frees itself after delay + clip length of game time.
  AudioPlayer* PlayEffect(const std::string& filePath, float volumn = 1.0f, float delay = 0.0f);
  AudioPlayer* PlayEffect(const engine::AudioClipPtr& clip, float volumn = 1.0f, float delay = 0.0f);
  /// As an effect, on a Voice player.
  AudioPlayer* PlayVoice(const std::string& filePath, float volumn = 1.0f, float delay = 0.0f);
  AudioPlayer* PlayVoice(const engine::AudioClipPtr& clip, float volumn = 1.0f, float delay = 0.0f);

  /// One Effect player plays the clips one after another: the first after `delay`, each next one
  /// `between` seconds after the end of the one before.
  AudioPlayer* PlaySequenceEffects(const std::vector<std::string>& vs, float volumn, float between, float delay);
  AudioPlayer* PlaySequenceEffects(const std::vector<engine::AudioClipPtr>& vs, float volumn, float between,
                                   float delay);
  /// The same on a Voice player.
  AudioPlayer* PlaySequenceVoices(const std::vector<std::string>& vs, float volumn, float between, float delay);
  AudioPlayer* PlaySequenceVoices(const std::vector<engine::AudioClipPtr>& clips, float volumn, float between,
                                  float delay);

  /// Shorthands of PlaySequenceEffects: a missing volumn is 1, a missing between or delay 0.
  /// Two or more literal paths need a named list type, std::vector<std::string>{"a", "b"}: a bare
  /// pair of literals also reads as an iterator range of the clip overload.
  AudioPlayer* PlayEffects(const std::vector<std::string>& vs);
  AudioPlayer* PlayEffects(float volumn, const std::vector<std::string>& vs);
  AudioPlayer* PlayEffects(float volumn, float between, const std::vector<std::string>& vs);
  AudioPlayer* PlayEffects(float volumn, float between, float delay, const std::vector<std::string>& vs);
  AudioPlayer* PlayEffects(const std::vector<engine::AudioClipPtr>& vs);
  AudioPlayer* PlayEffects(float volumn, const std::vector<engine::AudioClipPtr>& vs);
  AudioPlayer* PlayEffects(float volumn, float between, const std::vector<engine::AudioClipPtr>& vs);
  AudioPlayer* PlayEffects(float volumn, float between, float delay, const std::vector<engine::AudioClipPtr>& vs);
  /// Shorthands of PlaySequenceVoices, with the same defaults.
  AudioPlayer* PlayVoices(const std::vector<std::string>& vs);
  AudioPlayer* PlayVoices(float volumn, const std::vector<std::string>& vs);
  AudioPlayer* PlayVoices(float volumn, float between, const std::vector<std::string>& vs);
  AudioPlayer* PlayVoices(float volumn, float between, float delay, const std::vector<std::string>& vs);
  AudioPlayer* PlayVoices(const std::vector<engine::AudioClipPtr>& vs);
  AudioPlayer* PlayVoices(float volumn, const std::vector<engine::AudioClipPtr>& vs);
  AudioPlayer* PlayVoices(float volumn, float between, const std::vector<engine::AudioClipPtr>& vs);
  AudioPlayer* PlayVoices(float volumn, float between, float delay, const std::vector<engine::AudioClipPtr>& vs);

  /// Plays the resource "Main Music" (at the resource root, not under "Sounds/") as music at 0.3.
  static AudioPlayer* PlayMainBackgroundMusic();

  // ---- control calls

  /// The first Music player whatever its state; for the other types the first Stopped one; else a
  /// new player under the manager's object, appended to audioPlayers.
  AudioPlayer* GetAudioPlayer(PlayingType type);
  /// Every player of the type, kept ones included.
  void Stop(PlayingType type);
  void Pause(PlayingType type);
  void UnPause(PlayingType type);
  void PauseAll();
  void UnPauseAll();
  /// Stops every player; then Clear when `clear`.
  void StopAll(bool clear);
  /// Deletes the wav cache folder, stops and destroys every player that is not a Music player; the
  /// list then holds only the first Music player, if there is one.
  void Clear();
  /// Mutes or unmutes every player of the type at its kept volume; the preferences are not read.
  void TurnOnOff(PlayingType type, bool isTurnOn);
  void SetVolumn(PlayingType type, float volumn);
  /// Diagnostics hook; writes nothing.
  static void WriteLog(const std::string& text);

 private:
  template <class F>
  void ForEachPlayer(F&& f);
  AudioPlayer* PlaySequence(PlayingType type, const std::vector<engine::AudioClipPtr>& clips, float volumn,
                            float between, float delay);
};

namespace engine {
STORYBET_ENUM_RANGE(AudioManager::PlayingType, Music, Voice)
}  // namespace engine
