/*
 * Turns the many play calls into two paths. Single sounds end in PlayAudio and lists of clips in
 * the private PlaySequence; both ask GetAudioPlayer for a player, set its volume and then start
 * it. The control calls walk the same audioPlayers list through ForEachPlayer and pick players by
 * type. Path overloads load their clips first and then join the clip overloads, so a change to how
 * a sound starts belongs in the two core methods.
 */
#include "game/core/AudioManager.h"

#include "engine/core/World.h"
#include "game/core/AudioClipMP3.h"
#include "game/core/AudioPlayer.h"

STORYBET_REGISTER_COMPONENT(AudioManager, "AudioManager")

namespace {

// Gives one entry per path in the same order. A clip that cannot be loaded stays in the list as
// nullptr, so three paths always give three entries.
std::vector<engine::AudioClipPtr> LoadAll(const std::vector<std::string>& paths) {
  std::vector<engine::AudioClipPtr> clips;
  clips.reserve(paths.size());
  for (const auto& p : paths) clips.push_back(AudioClipMP3::GetClip(p, 0));
  return clips;
}

}  // namespace

// Defined here rather than in the header because it is private and called only from this file. The
// functor receives a live player by reference.
template <class F>
void AudioManager::ForEachPlayer(F&& f) {
  // Over a copy: the list must not change under the walk, whatever a player does.
  const std::vector<engine::Ref<AudioPlayer>> players = audioPlayers;
  // Each reference is tested when its turn comes, so a player destroyed earlier in the walk is
  // skipped.
  for (const auto& p : players)
    if (p) f(*p);
}

// ---------------------------------------------------------------- play calls

AudioPlayer* AudioManager::PlayAudio(const engine::AudioClipPtr& clip, PlayingType type, float volumn, float delay) {
  // Shared end of all single-sound calls. For Music this may be a player that is already sounding.
  AudioPlayer* player = GetAudioPlayer(type);
  if (!player) return nullptr;
  player->SetVolume(volumn);
  // Without a clip only this step is skipped: music already running goes on, but at the new
  // volume.
  if (clip) player->Play(clip, delay, true, false);
  return player;
}

// The clip is loaded before a player is chosen, and a failed load still goes on to the clip
// overload as nullptr.
AudioPlayer* AudioManager::PlayAudio(const std::string& file, PlayingType type, float volumn, float delay) {
  return PlayAudio(AudioClipMP3::GetClip(file, 0), type, volumn, delay);
}

AudioPlayer* AudioManager::PlayMusic(const std::string& filePath, float volumn, float delay) {
  return PlayAudio(AudioClipMP3::GetClip(filePath, 0), PlayingType::Music, volumn, delay);
}
AudioPlayer* AudioManager::PlayMusic(const engine::AudioClipPtr& clip, float volumn, float delay) {
  return PlayAudio(clip, PlayingType::Music, volumn, delay);
}
// The path version is spelled PlayLooppedSound and the clip version PlayLoopedSound. They are two
// separate names, not overloads, so a caller changing from a path to a clip must change the name
// too.
AudioPlayer* AudioManager::PlayLooppedSound(const std::string& filePath, float volumn, float delay) {
  return PlayAudio(AudioClipMP3::GetClip(filePath, 0), PlayingType::LoopedSound, volumn, delay);
}
AudioPlayer* AudioManager::PlayLoopedSound(const engine::AudioClipPtr& clip, float volumn, float delay) {
  return PlayAudio(clip, PlayingType::LoopedSound, volumn, delay);
}
AudioPlayer* AudioManager::PlayEffect(const std::string& filePath, float volumn, float delay) {
  return PlayAudio(AudioClipMP3::GetClip(filePath, 0), PlayingType::Effect, volumn, delay);
}
AudioPlayer* AudioManager::PlayEffect(const engine::AudioClipPtr& clip, float volumn, float delay) {
  return PlayAudio(clip, PlayingType::Effect, volumn, delay);
}
AudioPlayer* AudioManager::PlayVoice(const std::string& filePath, float volumn, float delay) {
  return PlayAudio(AudioClipMP3::GetClip(filePath, 0), PlayingType::Voice, volumn, delay);
}
AudioPlayer* AudioManager::PlayVoice(const engine::AudioClipPtr& clip, float volumn, float delay) {
  return PlayAudio(clip, PlayingType::Voice, volumn, delay);
}

// List counterpart of PlayAudio: the whole list goes to one player, so a sequence takes up a
// single player however many clips it has.
AudioPlayer* AudioManager::PlaySequence(PlayingType type, const std::vector<engine::AudioClipPtr>& clips, float volumn,
                                        float between, float delay) {
  AudioPlayer* player = GetAudioPlayer(type);
  if (!player) return nullptr;
  player->SetVolume(volumn);
  // The player takes `delay` before `between`, the reverse of this method's own order. Both are
  // floats, so swapping them would still compile.
  player->PlaySequence(clips, delay, between);
  return player;
}

// All clips are loaded up front, before the first one starts.
AudioPlayer* AudioManager::PlaySequenceEffects(const std::vector<std::string>& vs, float volumn, float between,
                                               float delay) {
  return PlaySequence(PlayingType::Effect, LoadAll(vs), volumn, between, delay);
}
AudioPlayer* AudioManager::PlaySequenceEffects(const std::vector<engine::AudioClipPtr>& vs, float volumn, float between,
                                               float delay) {
  return PlaySequence(PlayingType::Effect, vs, volumn, between, delay);
}
AudioPlayer* AudioManager::PlaySequenceVoices(const std::vector<std::string>& vs, float volumn, float between,
                                              float delay) {
  return PlaySequence(PlayingType::Voice, LoadAll(vs), volumn, between, delay);
}
AudioPlayer* AudioManager::PlaySequenceVoices(const std::vector<engine::AudioClipPtr>& clips, float volumn,
                                              float between, float delay) {
  return PlaySequence(PlayingType::Voice, clips, volumn, between, delay);
}

// The shorthands put the numbers first and the list last, and the count of numbers decides their
// meaning: PlayEffects(0.5f, 0.2f, vs) is volume 0.5 with 0.2 seconds between clips and no delay.
AudioPlayer* AudioManager::PlayEffects(const std::vector<std::string>& vs) { return PlaySequenceEffects(vs, 1, 0, 0); }
AudioPlayer* AudioManager::PlayEffects(float volumn, const std::vector<std::string>& vs) {
  return PlaySequenceEffects(vs, volumn, 0, 0);
}
AudioPlayer* AudioManager::PlayEffects(float volumn, float between, const std::vector<std::string>& vs) {
  return PlaySequenceEffects(vs, volumn, between, 0);
}
AudioPlayer* AudioManager::PlayEffects(float volumn, float between, float delay, const std::vector<std::string>& vs) {
  return PlaySequenceEffects(vs, volumn, between, delay);
}
AudioPlayer* AudioManager::PlayEffects(const std::vector<engine::AudioClipPtr>& vs) {
  return PlaySequenceEffects(vs, 1, 0, 0);
}
AudioPlayer* AudioManager::PlayEffects(float volumn, const std::vector<engine::AudioClipPtr>& vs) {
  return PlaySequenceEffects(vs, volumn, 0, 0);
}
AudioPlayer* AudioManager::PlayEffects(float volumn, float between, const std::vector<engine::AudioClipPtr>& vs) {
  return PlaySequenceEffects(vs, volumn, between, 0);
}
AudioPlayer* AudioManager::PlayEffects(float volumn, float between, float delay,
                                       const std::vector<engine::AudioClipPtr>& vs) {
  return PlaySequenceEffects(vs, volumn, between, delay);
}

// Same scheme as PlayEffects, but on a Voice player: PlayVoices(0.8f, 0.1f, 2, vs) waits 2
// seconds, then plays at volume 0.8 with gaps of 0.1 seconds.
AudioPlayer* AudioManager::PlayVoices(const std::vector<std::string>& vs) { return PlaySequenceVoices(vs, 1, 0, 0); }
AudioPlayer* AudioManager::PlayVoices(float volumn, const std::vector<std::string>& vs) {
  return PlaySequenceVoices(vs, volumn, 0, 0);
}
AudioPlayer* AudioManager::PlayVoices(float volumn, float between, const std::vector<std::string>& vs) {
  return PlaySequenceVoices(vs, volumn, between, 0);
}
AudioPlayer* AudioManager::PlayVoices(float volumn, float between, float delay, const std::vector<std::string>& vs) {
  return PlaySequenceVoices(vs, volumn, between, delay);
}
AudioPlayer* AudioManager::PlayVoices(const std::vector<engine::AudioClipPtr>& vs) {
  return PlaySequenceVoices(vs, 1, 0, 0);
}
AudioPlayer* AudioManager::PlayVoices(float volumn, const std::vector<engine::AudioClipPtr>& vs) {
  return PlaySequenceVoices(vs, volumn, 0, 0);
}
AudioPlayer* AudioManager::PlayVoices(float volumn, float between, const std::vector<engine::AudioClipPtr>& vs) {
  return PlaySequenceVoices(vs, volumn, between, 0);
}
AudioPlayer* AudioManager::PlayVoices(float volumn, float between, float delay,
                                      const std::vector<engine::AudioClipPtr>& vs) {
  return PlaySequenceVoices(vs, volumn, between, delay);
}

AudioPlayer* AudioManager::PlayMainBackgroundMusic() {
  AudioManager* manager = Instance();
  // The method is static, so it can be called when there is no manager.
  if (!manager) return nullptr;
  // Loads directly and uses the clip overload, since the path overload would look under "Sounds/".
  return manager->PlayMusic(engine::Resources::LoadAudio("Main Music"), 0.3f, 0);
}

// ---------------------------------------------------------------- control calls

AudioPlayer* AudioManager::GetAudioPlayer(PlayingType type) {
  // The search runs in creation order, so the earliest suitable player is reused first. With two
  // effects sounding and no stopped Effect player, a third request falls through and makes
  // another.
  for (const auto& p : audioPlayers) {
    // Entries whose player is gone are passed over but stay in the list.
    if (!p || p->type != type) continue;
    // There is only ever one music player; the others are lent only while stopped.
    if (type == PlayingType::Music || p->state == AudioPlayer::PlayingState::Stopped) return p.get();
  }
  // Parented to the manager's transform.
  AudioPlayer* made = AudioPlayer::CreateAudioPlayer(type, &transform());
  // A failed creation is not stored, and the caller gets nullptr.
  if (made) audioPlayers.emplace_back(made);
  return made;
}

// For looped sounds this is the way to end those whose player nobody kept.
void AudioManager::Stop(PlayingType type) {
  ForEachPlayer([type](AudioPlayer& p) {
    if (p.type == type) p.Stop();
  });
}

// Reaches the players that exist now; one created afterwards is not paused by this call.
void AudioManager::Pause(PlayingType type) {
  ForEachPlayer([type](AudioPlayer& p) {
    if (p.type == type) p.Pause();
  });
}

void AudioManager::UnPause(PlayingType type) {
  ForEachPlayer([type](AudioPlayer& p) {
    if (p.type == type) p.UnPause();
  });
}

// Covers all four types, music included.
void AudioManager::PauseAll() {
  ForEachPlayer([](AudioPlayer& p) { p.Pause(); });
}

// Makes no distinction by earlier calls: players paused on their own through Pause(type) are
// resumed too.
void AudioManager::UnPauseAll() {
  ForEachPlayer([](AudioPlayer& p) { p.UnPause(); });
}

void AudioManager::StopAll(bool clear) {
  // Comes before Clear, which does not stop music by itself. StopAll(true) therefore leaves the
  // kept music player stopped, while a plain Clear lets it play on.
  ForEachPlayer([](AudioPlayer& p) { p.Stop(); });
  if (clear) Clear();
}

// Keeps the first Music player so that background music survives and later Music requests find the
// same player again.
void AudioManager::Clear() {
  AudioClipMP3::ClearWavFiles();
  engine::Ref<AudioPlayer> firstMusic;
  // Walks a copy, so stopping or destroying a player cannot disturb the loop.
  const std::vector<engine::Ref<AudioPlayer>> players = audioPlayers;
  for (const auto& p : players) {
    if (!p) continue;
    if (p->type == PlayingType::Music) {
      if (!firstMusic) firstMusic = p;
      continue;
    }
    p->Stop();
    // Destroys the player's whole object, not just the component.
    if (engine::World* w = p->world()) w->Destroy(p->object());
  }
  // Rebuilt from scratch, which also drops entries whose player was already gone. A list of music,
  // effect, effect, voice ends up holding just the music player.
  audioPlayers.clear();
  if (firstMusic) audioPlayers.push_back(firstMusic);
}

// Affects only players already in the list and keeps no setting in the manager itself.
void AudioManager::TurnOnOff(PlayingType type, bool isTurnOn) {
  ForEachPlayer([type, isTurnOn](AudioPlayer& p) {
    if (p.type == type) p.TurnOnOffVolumn(isTurnOn);
  });
}

// Replaces the volume each play call gave: effects started at 0.3 and 0.8 are both set to 0.5 by
// SetVolumn(Effect, 0.5f). A later play call sets its player's volume again.
void AudioManager::SetVolumn(PlayingType type, float volumn) {
  ForEachPlayer([type, volumn](AudioPlayer& p) {
    if (p.type == type) p.SetVolume(volumn);
  });
}

void AudioManager::WriteLog(const std::string& /*text*/) {}
