#pragma once
// One reusable sound player: a component whose object also carries the engine::AudioSource it
// drives. It serves one play type for its whole life. Effect and Voice players end each clip with a
// completion timer (a tween sequence in scaled game time, so a faster game ends them early and a
// stopped game clock holds them); Music and LoopedSound players loop until stopped.
//
// The source's volume is factor x volumeScale x percentVolumeScale, where the factor is the music
// switch ("isMusic") for Music players and the sound switch ("isSound") for the others.
#include <functional>
#include <queue>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "game/core/AudioManager.h"

class AudioPlayer : public engine::Component {
 public:
  enum class PlayingState { Play = 0, Paused = 1, Stopped = 2 };

  /// The play type it serves (set at creation).
  AudioManager::PlayingType type = AudioManager::PlayingType::Effect;
  /// Play from a play call until stopped; Paused between Pause and UnPause.
  PlayingState state = PlayingState::Stopped;
  /// Kept for the scene data; nothing reads it.
  bool keepAudioClip = false;
  /// The volume the caller asked for, kept for the switches.
  float percentVolumeScale = 0;
  /// The type's fixed scale: 0.8 for Music, 1 otherwise.
  float volumeScale = 1;
  /// Clips still to play in a sequence.
  std::queue<engine::AudioClipPtr> queueClips;
  /// Pause between the clips of a sequence, seconds.
  float delayBetween = 0;
  /// The completion timer of an Effect or Voice play.
  engine::Sequence tween;
  /// Runs when a sequence or one-shot ends (after the player stopped).
  std::function<void(AudioPlayer*)> onAudioPlayerCompleted;
  /// Runs between the clips of a sequence.
  std::function<void(AudioPlayer*)> onAudioPlayerStepped;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    f.Add("type", &AudioPlayer::type);
    f.Add("state", &AudioPlayer::state);
    f.Add("keepAudioClip", &AudioPlayer::keepAudioClip);
    f.Add("percentVolumeScale", &AudioPlayer::percentVolumeScale);
    f.Add("volumeScale", &AudioPlayer::volumeScale);
    f.Add("delayBetween", &AudioPlayer::delayBetween);
  }

  /// The engine source on the same object (nullptr when it has none).
  engine::AudioSource* audioSource() const;
  /// The source's current volume (write it through SetVolume).
  float volume() const;

  /// A new object named after the type ("Music", "Effect", "LoopedSound", "Voice") under `parent`,
  /// with an AudioPlayer and an audio source that loops for Music and LoopedSound.
  static AudioPlayer* CreateAudioPlayer(AudioManager::PlayingType playingType, engine::Transform* parent);

  /// Keeps `v` as percentVolumeScale and sets the source from it and the type's switch preference.
  void SetVolume(float v);
  /// Source volume = (1 on, 0 off) x percentVolumeScale x volumeScale.
  void TurnOnOffVolumn(bool isTurnOn);

  /// Plays `clip` after `delay` seconds (<= 0: now); `clear` empties the queue first. A Music player
  /// already playing this same clip is left alone (returns 0). Returns the clip's length in seconds.
  /// `unload` is ignored.
  float Play(const engine::AudioClipPtr& clip, float delay, bool clear, bool unload);
  /// Play with the clip loaded from a path under "Sounds/".
  float Play(const std::string& audioPath, float delay, bool clear);
  /// Effect and Voice players only: queues the clips (dropping what was queued), waits `delayed`,
  /// then plays them one after another with `between` seconds between them.
  void PlaySequence(const std::vector<engine::AudioClipPtr>& clips, float delayed, float between);
  /// As above, with no delay and no pause between clips, and without the empty-list check (an
  /// empty list plays nothing and frees the player at the next timer).
  void PlaySequence(const std::vector<engine::AudioClipPtr>& clips);
  void PlaySequence(float delayed, float between, const std::vector<engine::AudioClipPtr>& clips);

  /// End of one clip: plays the next queued clip after half of delayBetween, else stops the player
  /// and runs onAudioPlayerCompleted.
  void OnCompleted();
  /// Length of the source's current clip; `d` when there is none.
  float GetDuration(float d) const;
  /// Plays the source's clip again from its start (when it holds one).
  void Replay();
  /// Only in state Play: holds the source and the completion timer.
  void Pause();
  /// Only in state Paused: resumes both.
  void UnPause();
  /// Unless already Stopped: empties the queue, stops the source, kills the completion timer.
  void Stop();

  void OnDestroy() override;

 private:
  bool IsOneShot() const;
  void QueueAll(const std::vector<engine::AudioClipPtr>& clips);
  engine::AudioClipPtr Dequeue();
  void StartCompletionTimer(float seconds);

  mutable engine::Ref<engine::AudioSource> source_;
};

namespace engine {
STORYBET_ENUM_RANGE(AudioPlayer::PlayingState, Play, Stopped)
}  // namespace engine
