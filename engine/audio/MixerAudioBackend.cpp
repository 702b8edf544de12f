/*
 * Plays clips through SDL_mixer, and holds the process's current back end with its generation
 * count. Starting a voice decodes the file once into a cached chunk, takes a free mixer channel
 * and returns a handle that maps to it. Stopping the voice gives the channel back, which is also
 * needed after a clip has run out by itself. Replacing the back end raises the generation, by
 * which sources recognise handles of the old one.
 */
#include "engine/audio/MixerAudioBackend.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>
#include <SDL_mixer.h>

#include "engine/audio/AudioClip.h"
#include "engine/io/Log.h"

namespace engine {

namespace {
// Rounds to the mixer's scale of 0 to 128: 0.5 gives 64.
int MixVolume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }
}  // namespace

std::unique_ptr<MixerAudioBackend> MixerAudioBackend::Open(std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  Mix_Init(MIX_INIT_OGG | MIX_INIT_OPUS);  // WAV needs no decoder library; a missing Ogg one shows at load
  // A failure here undoes the steps before it in reverse order, so the caller gets null with
  // nothing left open.
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    error = Mix_GetError();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  auto backend = std::unique_ptr<MixerAudioBackend>(new MixerAudioBackend());
  backend->channelCount_ = Mix_AllocateChannels(16);
  // Pushed from high to low because channels are taken from the back, so channel 0 is used first.
  for (int c = backend->channelCount_ - 1; c >= 0; --c) backend->freeChannels_.push_back(c);
  return backend;
}

MixerAudioBackend::~MixerAudioBackend() {
  // Playing channels read from the chunks, so they are all halted before the chunks are freed, and
  // the chunks go before the mixer closes.
  Mix_HaltChannel(-1);
  for (auto& [file, chunk] : chunks_)
    if (chunk) Mix_FreeChunk(chunk);
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* MixerAudioBackend::ChunkFor(const AudioClip& clip) {
  const std::string file = clip.file().string();
  auto it = chunks_.find(file);
  if (it != chunks_.end()) return it->second;
  Mix_Chunk* chunk = Mix_LoadWAV(file.c_str());
  if (!chunk) Log::Warning("Audio clip \"" + clip.name() + "\" cannot be decoded: " + Mix_GetError());
  // A failed decode is stored as null too, so a broken file is tried and logged once and stays
  // silent afterwards.
  chunks_.emplace(file, chunk);
  return chunk;
}

// Doubles the channels when none is free: from 16 to 32 adds 31 down to 16, and 16 is taken next.
// Gives -1 when the mixer grants no more.
int MixerAudioBackend::TakeChannel() {
  if (freeChannels_.empty()) {
    const int grown = Mix_AllocateChannels(channelCount_ * 2);
    for (int c = grown - 1; c >= channelCount_; --c) freeChannels_.push_back(c);
    channelCount_ = grown;
    if (freeChannels_.empty()) return -1;
  }
  const int c = freeChannels_.back();
  freeChannels_.pop_back();
  return c;
}

int MixerAudioBackend::StartVoice(const AudioClip& clip, bool loop, float volume, bool paused) {
  Mix_Chunk* chunk = ChunkFor(clip);
  if (!chunk) return -1;
  Voice v;
  v.channel = TakeChannel();
  if (v.channel < 0) return -1;
  v.chunk = chunk;
  v.loop = loop;
  Mix_Volume(v.channel, MixVolume(volume));
  // A voice that starts paused only reserves its channel with the volume set;
  // SetVoicePaused(false) later plays it from the beginning.
  if (!paused) {
    if (Mix_PlayChannel(v.channel, chunk, loop ? -1 : 0) < 0) {
      Log::Warning("Audio clip \"" + clip.name() + "\" cannot be played: " + Mix_GetError());
      // No voice was recorded, so no StopVoice will return this channel; it goes back here.
      freeChannels_.push_back(v.channel);
      return -1;
    }
    v.started = true;
  }
  // Handles count upwards while channels are reused, so a handle already stopped is not found in
  // the map and cannot touch the channel's next user.
  const int id = nextVoice_++;
  voices_.emplace(id, v);
  return id;
}

void MixerAudioBackend::StopVoice(int voice) {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return;
  Mix_HaltChannel(it->second.channel);
  freeChannels_.push_back(it->second.channel);
  voices_.erase(it);
}

void MixerAudioBackend::SetVoicePaused(int voice, bool paused) {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return;
  Voice& v = it->second;
  if (paused) {
    if (v.started) Mix_Pause(v.channel);
  } else if (!v.started) {
    // If playing fails, `started` stays false and the next resume tries again.
    v.started = Mix_PlayChannel(v.channel, v.chunk, v.loop ? -1 : 0) >= 0;
  } else {
    Mix_Resume(v.channel);
  }
}

void MixerAudioBackend::SetVoiceVolume(int voice, float volume) {
  auto it = voices_.find(voice);
  if (it != voices_.end()) Mix_Volume(it->second.channel, MixVolume(volume));
}

// ---------------------------------------------------------------- process back end

namespace {
struct BackendState {
  std::unique_ptr<AudioBackend> backend = std::make_unique<NullAudioBackend>();
  unsigned generation = 0;
};
BackendState& State() {
  static BackendState s;
  return s;
}
}  // namespace

// The reference is good only until the next SetBackend, which destroys the object.
AudioBackend& Audio::backend() { return *State().backend; }

unsigned Audio::generation() { return State().generation; }

void Audio::SetBackend(std::unique_ptr<AudioBackend> backend) {
  State().backend.reset();  // close the old device before a new one opens
  State().backend = backend ? std::move(backend) : std::make_unique<NullAudioBackend>();
  // Counts for the null back end as well, so sources drop their handles after a shutdown too.
  ++State().generation;
}

bool Audio::OpenDevice() {
  std::string error;
  auto mixer = MixerAudioBackend::Open(error);
  if (!mixer) {
    Log::Warning("Audio: no sound device (" + error + "); playing silently");
    // Also replaces a back end that was set before, so after a failure the process is silent.
    SetBackend(nullptr);
    return false;
  }
  Log::Info("Audio: SDL_mixer opened");
  SetBackend(std::move(mixer));
  return true;
}

}  // namespace engine
