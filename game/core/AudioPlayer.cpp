/*
 * Drives one audio source through a small state machine of playing, paused and stopped. Play hands
 * the clip to the source and, for Effect and Voice players, starts a timer as long as the clip
 * plus its delay. When that timer fires, OnCompleted takes the next clip from the queue and plays
 * it, or stops the player and tells the listener. PlaySequence only fills the queue and plays its
 * first clip, so the chain then runs from timer to timer. Music and LoopedSound players get no
 * timer and refuse sequences.
 */
#include "game/core/AudioPlayer.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/io/Preferences.h"
#include "engine/tween/Tweens.h"
#include "game/core/AudioClipMP3.h"
#include "game/core/DataGame.h"
#include "game/core/ListExtension.h"

STORYBET_REGISTER_COMPONENT(AudioPlayer, "AudioPlayer")

namespace {

const char* TypeObjectName(AudioManager::PlayingType type) {
  switch (type) {
    case AudioManager::PlayingType::Music: return "Music";
    case AudioManager::PlayingType::Effect: return "Effect";
    case AudioManager::PlayingType::LoopedSound: return "LoopedSound";
    case AudioManager::PlayingType::Voice: return "Voice";
  }
  // Reached only by a value outside the enum, which then gets the Effect name.
  return "Effect";
}

// A switch the player has never saved counts as on, because the default is 1; a stored value other
// than 1 is off.
bool SwitchOn(const char* key) { return engine::Preferences::GetInt(key, 1) == 1; }

}  // namespace

engine::AudioSource* AudioPlayer::audioSource() const {
  // Looked up on first use and again whenever the cached reference is empty, which is why source_
  // is mutable in a const method.
  if (!source_ && object()) source_ = engine::Ref<engine::AudioSource>(object()->GetComponent<engine::AudioSource>());
  return source_.get();
}

float AudioPlayer::volume() const {
  engine::AudioSource* s = audioSource();
  return s ? s->volume() : 0.0f;
}

AudioPlayer* AudioPlayer::CreateAudioPlayer(AudioManager::PlayingType playingType, engine::Transform* parent) {
  engine::Object* parentObject = parent ? parent->object() : nullptr;
  // A new player joins its parent's world; without a parent it goes to the current one, and with
  // no world at all nothing is created.
  engine::World* world = parentObject ? parentObject->world() : engine::World::Current();
  if (!world) return nullptr;
  engine::Object* o = world->CreateObject(TypeObjectName(playingType), parentObject);
  auto* player = o->AddComponent<AudioPlayer>();
  auto* source = o->AddComponent<engine::AudioSource>();
  player->type = playingType;
  player->volumeScale = playingType == AudioManager::PlayingType::Music ? 0.8f : 1.0f;
  source->SetLoop(playingType == AudioManager::PlayingType::Music ||
                  playingType == AudioManager::PlayingType::LoopedSound);
  player->source_ = engine::Ref<engine::AudioSource>(source);
  return player;
}

void AudioPlayer::SetVolume(float v) {
  // Stored even when the switch is off, so switching on later restores the level. A Music player
  // given 0.5 plays at 1 x 0.8 x 0.5 = 0.4, or at 0 while music is off.
  percentVolumeScale = v;
  // Voices have no switch of their own: they go with the sound switch, like effects.
  const bool on = type == AudioManager::PlayingType::Music ? SwitchOn(DataGame::isMusic) : SwitchOn(DataGame::isSound);
  if (engine::AudioSource* s = audioSource()) s->SetVolume((on ? 1.0f : 0.0f) * volumeScale * v);
}

void AudioPlayer::TurnOnOffVolumn(bool isTurnOn) {
  // Uses the argument and not the saved preference. A new player has percentVolumeScale 0, so it
  // stays silent here until SetVolume has run once.
  if (engine::AudioSource* s = audioSource()) s->SetVolume((isTurnOn ? 1.0f : 0.0f) * percentVolumeScale * volumeScale);
}

bool AudioPlayer::IsOneShot() const {
  return type == AudioManager::PlayingType::Effect || type == AudioManager::PlayingType::Voice;
}

float AudioPlayer::Play(const engine::AudioClipPtr& clip, float delay, bool clear, bool /*unload*/) {
  engine::AudioSource* s = audioSource();
  // A paused player skips this block: its source simply gets the new clip, and
  // StartCompletionTimer drops the held timer.
  if (state == PlayingState::Play) {
    // The music carries on across screens that ask for the track already playing.
    if (type == AudioManager::PlayingType::Music && s && s->clip() == clip) return 0;
    if (s) s->Stop();
    // The old clip's timer must go, or it would end the new clip early.
    tween.Kill();
  }
  // This comes after the early return above, so asking for the running track leaves the queue as
  // it was.
  if (clear) queueClips = {};
  if (s) {
    s->SetClip(clip);
    if (delay <= 0) s->Play();
    else s->PlayDelayed(delay);
  }
  state = PlayingState::Play;
  const float length = ListExtension::GetDuration(clip, 0);
  // The delay is part of the wait: a 2 s clip delayed by 0.5 s completes after 2.5 s. With a null
  // clip the length is 0 and only the delay remains.
  if (IsOneShot()) StartCompletionTimer(length + delay);
  return length;
}

float AudioPlayer::Play(const std::string& audioPath, float delay, bool clear) {
  return Play(AudioClipMP3::GetClip(audioPath, 0), delay, clear, false);
}

void AudioPlayer::StartCompletionTimer(float seconds) {
  // A timer held while paused could never resume once its handle is replaced; drop it.
  tween.Kill();
  tween = engine::Tweens::Sequence(*this);
  tween.AppendInterval(seconds).AppendCallback([this] { OnCompleted(); });
}

void AudioPlayer::QueueAll(const std::vector<engine::AudioClipPtr>& clips) {
  queueClips = {};
  for (const auto& c : clips) queueClips.push(c);
}

engine::AudioClipPtr AudioPlayer::Dequeue() {
  // An empty queue gives a null clip, which Play accepts as a clip of length 0.
  if (queueClips.empty()) return nullptr;
  engine::AudioClipPtr next = queueClips.front();
  queueClips.pop();
  return next;
}

void AudioPlayer::PlaySequence(const std::vector<engine::AudioClipPtr>& clips, float delayed, float between) {
  if (!IsOneShot()) return;
  QueueAll(clips);
  delayBetween = between;
  // The clear argument is false because the rest of the sequence is already queued and would be
  // lost.
  if (!ListExtension::IsEmpty(queueClips)) Play(Dequeue(), delayed, false, false);
}

void AudioPlayer::PlaySequence(const std::vector<engine::AudioClipPtr>& clips) { PlaySequence(0, 0, clips); }

void AudioPlayer::PlaySequence(float delayed, float between, const std::vector<engine::AudioClipPtr>& clips) {
  if (!IsOneShot()) return;
  QueueAll(clips);
  delayBetween = between;
  // With an empty list this plays a null clip, so the timer runs for `delayed` alone and the
  // completion callback still arrives.
  Play(Dequeue(), delayed, false, false);
}

void AudioPlayer::OnCompleted() {
  if (!ListExtension::IsEmpty(queueClips)) {
    const float half = delayBetween * 0.5f;
    // With delayBetween 1 and a next clip of 3 s, half is 0.5, so that clip starts after 0.5 s and
    // its own timer runs for 3.5 s.
    Play(Dequeue(), half, false, false);
    // The step callback gets a sequence of its own, because `tween` now holds the next clip's
    // timer. It fires at about the moment that clip starts.
    engine::Tweens::Sequence(*this).AppendInterval(half).AppendCallback([this] {
      if (onAudioPlayerStepped) onAudioPlayerStepped(this);
    });
    return;
  }
  // Stopping comes before the callback, so a listener finds the player stopped and can start a new
  // clip on it at once.
  Stop();
  if (onAudioPlayerCompleted) onAudioPlayerCompleted(this);
}

float AudioPlayer::GetDuration(float d) const {
  engine::AudioSource* s = audioSource();
  return ListExtension::GetDuration(s ? s->clip() : nullptr, d);
}

void AudioPlayer::Replay() {
  engine::AudioSource* s = audioSource();
  if (!s || !s->clip()) return;
  const engine::AudioClipPtr clip = s->clip();
  // Clearing the queue means a replay ends after this one clip and does not continue an old
  // sequence.
  Play(clip, 0, true, false);
}

void AudioPlayer::Pause() {
  if (state != PlayingState::Play) return;
  if (engine::AudioSource* s = audioSource()) s->Pause();
  // The timer is held along with the source, so after UnPause the remaining wait still matches the
  // remaining sound.
  tween.Pause();
  state = PlayingState::Paused;
}

void AudioPlayer::UnPause() {
  if (state != PlayingState::Paused) return;
  if (engine::AudioSource* s = audioSource()) s->UnPause();
  tween.Play();
  state = PlayingState::Play;
}

// Ending a play this way does not run onAudioPlayerCompleted; only OnCompleted does that.
void AudioPlayer::Stop() {
  if (state == PlayingState::Stopped) return;
  queueClips = {};
  if (engine::AudioSource* s = audioSource()) s->Stop();
  tween.Kill();
  state = PlayingState::Stopped;
}

// The timer's callback holds a plain pointer to this player, so it must not outlive it.
void AudioPlayer::OnDestroy() { tween.Kill(); }
