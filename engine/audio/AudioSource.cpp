/*
 * Keeps each source's play state and position by adding up frame times, and tells the audio back
 * end when to start, hold or stop a voice. Playing puts a source on its world's AudioSystem list;
 * the system advances the listed sources once per frame and drops those that have stopped. The
 * position is not read back from the voice, so a source runs its course even without one. A voice
 * is held while either the source or the listener is paused.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Object.h"
#include "engine/io/Log.h"

STORYBET_REGISTER_COMPONENT(engine::AudioSource, "AudioSource")

namespace engine {

namespace {
// Frame deltas are floats; summing them must not leave a clip a hair short of its end.
constexpr double kEndSlack = 1e-6;

// A component without a world, or a world without an audio system, counts as not paused.
bool ListenerPaused(const Component& c) {
  World* w = c.world();
  auto* s = w ? w->FindSystem<AudioSystem>() : nullptr;
  return s && s->paused();
}
}  // namespace

// null is a valid value and clears the clip. A value of another type leaves `out` untouched, while
// a path that cannot be loaded leaves it null; both report an error.
bool FieldTraits<AudioClipPtr>::Read(const Json& v, AudioClipPtr& out, ReadContext& ctx) {
  if (v.is_null()) {
    out.reset();
    return true;
  }
  if (!v.is_string()) {
    ctx.Error(std::string("expected an audio clip path, found ") + v.type_name());
    return false;
  }
  out = AudioClip::Load(v.get<std::string>());
  if (!out) {
    ctx.Error("audio clip \"" + v.get<std::string>() + "\" not found");
    return false;
  }
  return true;
}

// ---------------------------------------------------------------- AudioSource

AudioSource::~AudioSource() { StopVoice(); }

// Handle numbers may repeat between back ends, so a handle counts only in the generation it was
// made in. After a replacement this turns false, and the old number is not passed to the new back
// end.
bool AudioSource::HasVoice() const { return voice_ >= 0 && voiceGeneration_ == Audio::generation(); }

// May leave voice_ at -1 when nothing can sound; the play state does not depend on it.
void AudioSource::StartVoice(bool listenerPaused) {
  StopVoice();
  if (!clip_) return;
  voice_ = Audio::backend().StartVoice(*clip_, loop_, volume_, listenerPaused);
  voiceGeneration_ = Audio::generation();
  voiceLoops_ = loop_;
}

void AudioSource::StopVoice() {
  if (HasVoice()) Audio::backend().StopVoice(voice_);
  voice_ = -1;
}

// Combines both reasons for silence, so UnPause during a listener pause changes the state but
// keeps the voice held.
void AudioSource::SyncVoicePause(bool listenerPaused) {
  if (HasVoice()) Audio::backend().SetVoicePaused(voice_, listenerPaused || state_ == State::Paused);
}

void AudioSource::SetClip(AudioClipPtr clip) {
  if (clip == clip_) return;
  Stop();
  clip_ = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
  volume_ = std::clamp(volume, 0.0f, 1.0f);
  if (HasVoice()) Audio::backend().SetVoiceVolume(voice_, volume_);
}

void AudioSource::PlayDelayed(float seconds) {
  if (!clip_) return;
  if (!object() || !object()->activeInHierarchy() || !enabled()) {
    Log::Warning("AudioSource on \"" + (object() ? object()->name() : std::string("?")) +
                 "\" is not active and enabled: Play ignored");
    return;
  }
  volume_ = std::clamp(volume_, 0.0f, 1.0f);  // a scene file may hold anything
  // With a delay no new voice starts here, so the old one has to be silenced before the wait.
  StopVoice();
  state_ = State::Playing;
  playhead_ = 0;
  delay_ = seconds > 0 ? seconds : 0;
  if (delay_ == 0) StartVoice(ListenerPaused(*this));
  if (World* w = world()) w->System<AudioSystem>().Track(this);
}

void AudioSource::Pause() {
  if (state_ != State::Playing) return;
  state_ = State::Paused;
  SyncVoicePause(ListenerPaused(*this));
}

void AudioSource::UnPause() {
  if (state_ != State::Paused) return;
  state_ = State::Playing;
  SyncVoicePause(ListenerPaused(*this));
}

void AudioSource::Stop() {
  if (state_ == State::Stopped) return;
  StopVoice();
  state_ = State::Stopped;
  playhead_ = 0;
  delay_ = 0;
}

void AudioSource::OnEnable() {
  if (playOnAwake_) Play();
}

void AudioSource::OnDisable() { Stop(); }

// Moves a playing source on by `dt` seconds: first through its delay, then through the clip, then
// round the loop or to a stop.
void AudioSource::Advance(double dt, bool listenerPaused) {
  if (state_ != State::Playing || !clip_) return;
  if (delay_ > 0) {
    delay_ -= dt;
    if (delay_ > kEndSlack) return;
    // With 0.05 s of delay left and a frame of 0.08 s, delay_ falls to -0.03 and the clip starts
    // 0.03 s in, so the wait does not round up to whole frames.
    dt = -std::min(delay_, 0.0);  // what is left of this frame after the wait
    delay_ = 0;
    StartVoice(listenerPaused);
  }
  playhead_ += dt;
  const double length = clip_->lengthSeconds();
  if (playhead_ + kEndSlack < length) return;
  // A clip of length 0 cannot wrap, since fmod by zero gives no number; it stops even when
  // looping.
  if (loop_ && length > 0) {
    playhead_ = std::fmod(playhead_, length);
    // The slack can let a position just under the end through: 1.9999995 in a 2 s clip is
    // unchanged by fmod and would count as another end next frame, so it goes to 0.
    if (playhead_ + kEndSlack >= length) playhead_ = 0;
    if (!voiceLoops_) StartVoice(listenerPaused);  // loop was turned on after the voice started
    return;
  }
  StopVoice();
  state_ = State::Stopped;
  playhead_ = 0;
}

// ---------------------------------------------------------------- AudioSystem

void AudioSystem::Track(AudioSource* source) {
  // A source listed twice would advance twice per frame, and restarting one that still plays comes
  // through here again.
  for (auto& r : sources_)
    if (r.get() == source) return;
  sources_.emplace_back(source);
}

void AudioSystem::OnFrameBegin() {
  const double dt = world_.time().unscaledDeltaTime;
  for (size_t i = 0; i < sources_.size(); ++i)
    if (AudioSource* s = sources_[i].get(); s && !paused_) s->Advance(dt, paused_);
  // Paused sources stay listed so that they go on after UnPause; stopped ones are listed again by
  // their next Play. Destroyed ones leave an empty reference, which goes too.
  std::erase_if(sources_, [](const Ref<AudioSource>& r) { return !r || r->state() == AudioSource::State::Stopped; });
}

void AudioSystem::SetPaused(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  for (auto& r : sources_)
    if (AudioSource* s = r.get()) s->SyncVoicePause(paused_);
}

// ---------------------------------------------------------------- AudioListener

void AudioListener::SetPause(bool paused) {
  // The pause belongs to the current world's audio system; with no current world the call does
  // nothing.
  if (World* w = World::Current()) w->System<AudioSystem>().SetPaused(paused);
}

bool AudioListener::pause() {
  World* w = World::Current();
  auto* s = w ? w->FindSystem<AudioSystem>() : nullptr;
  return s && s->paused();
}

}  // namespace engine
