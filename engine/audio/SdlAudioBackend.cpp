/*
 * Mixes voices in SDL's device callback and streams each clip's samples from its file. The main
 * thread starts, stops and changes voices by posting commands under a mutex; the device thread
 * swaps that queue out at the start of a callback, applies it in posting order, then pulls,
 * converts and sums the voices. Apart from the queue, the two sides share a per-voice ended flag,
 * set by the device thread and read by the main thread. The process-wide back end at the end
 * starts as a silent one and is replaced through SetBackend.
 */
#include "engine/audio/SdlAudioBackend.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include <SDL.h>

#include "engine/audio/AudioClip.h"
#include "engine/io/Log.h"

namespace engine {

namespace {
constexpr int kReadBytes = 8192;  // per refill of a voice's stream
}  // namespace

// One file's sample data, read with pread so that every voice of it keeps its own position.
struct SdlAudioBackend::Source {
  // Stays -1 until the layout has been accepted and the file opened, so the destructor closes
  // nothing for a rejected clip.
  int fd = -1;
  uint64_t offset = 0;
  uint64_t bytes = 0;
  SDL_AudioFormat format = 0;
  int channels = 0;
  int rate = 0;
  int frameBytes = 0;
  ~Source() {
    if (fd >= 0) ::close(fd);
  }
};

// The device opens paused, so the buffers below can be sized before the callback first runs;
// unpausing must stay the last step. The callback keeps the raw backend address, which holds
// because the object stays on the heap when the unique_ptr is moved to the caller.
std::unique_ptr<SdlAudioBackend> SdlAudioBackend::Open(std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  auto backend = std::unique_ptr<SdlAudioBackend>(new SdlAudioBackend());
  SDL_AudioSpec want{};
  want.freq = 44100;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = &SdlAudioBackend::Callback;
  want.userdata = backend.get();
  backend->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &backend->spec_, 0);
  if (backend->device_ == 0) {
    error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  // Room for one callback's worth of stereo floats: 1024 frames give 2048 entries. Mix grows it if
  // a callback asks for more.
  backend->scratch_.resize(size_t(backend->spec_.samples) * 2);
  backend->readBuffer_.resize(kReadBytes);
  SDL_PauseAudioDevice(backend->device_, 0);
  return backend;
}

SdlAudioBackend::~SdlAudioBackend() {
  SDL_CloseAudioDevice(device_);  // the callback has returned for good after this
  // A Start still in the queue carries a raw stream pointer that Voice does not free by itself.
  // Applying the queue moves that stream into voices_, where the next loop frees it. With the
  // device closed, this thread may touch the device thread's state.
  Apply();                        // voices started since its last run, then every voice goes
  for (auto& [id, v] : voices_) SDL_FreeAudioStream(v.stream);
  voices_.clear();
  sources_.clear();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Looks the clip up by file path and, the first time, checks its layout and opens it. A failure is
// cached as a null source, so a file that cannot play is logged once and later starts return at
// the lookup.
std::shared_ptr<const SdlAudioBackend::Source> SdlAudioBackend::SourceFor(const AudioClip& clip) {
  const std::string file = clip.file().string();
  auto it = sources_.find(file);
  if (it != sources_.end()) return it->second;
  const AudioClip::PcmLayout& pcm = clip.pcm();
  // Zero doubles as the mark for an unsupported sample layout and is tested below.
  SDL_AudioFormat format = 0;
  if (pcm.isFloat && pcm.bits == 32) format = AUDIO_F32LSB;
  else if (!pcm.isFloat && pcm.bits == 8) format = AUDIO_U8;
  else if (!pcm.isFloat && pcm.bits == 16) format = AUDIO_S16LSB;
  else if (!pcm.isFloat && pcm.bits == 32) format = AUDIO_S32LSB;
  auto source = std::make_shared<Source>();
  source->format = format;
  source->channels = clip.channels();
  source->rate = clip.frequency();
  source->offset = pcm.offset;
  source->frameBytes = clip.channels() * pcm.bits / 8;
  // Cuts the data to whole frames: 16-bit stereo has 4-byte frames, so 10 bytes become 8. Pull
  // relies on this, because a trailing partial frame would never bring position up to the end. The
  // test also keeps a frame size of zero out of the division.
  if (source->frameBytes > 0) source->bytes = pcm.bytes / uint64_t(source->frameBytes) * uint64_t(source->frameBytes);
  std::string why;
  if (format == 0) why = "not 8, 16 or 32-bit PCM or 32-bit float WAV";
  else if (source->channels < 1 || source->channels > 8 || source->rate <= 0) why = "unsupported channel layout";
  else if (source->bytes == 0) why = "no samples";
  else if ((source->fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC)) < 0) why = std::strerror(errno);
  if (!why.empty()) {
    Log::Warning("Audio clip \"" + clip.name() + "\" cannot be decoded: " + why);
    source.reset();
  }
  sources_.emplace(file, source);
  return source;
}

// Creates the voice's converter here and hands it to the device thread inside a Start command.
// Returns -1 when the source or the converter is unavailable; in that case no entry is made and no
// command posted.
int SdlAudioBackend::StartVoice(const AudioClip& clip, bool loop, float volume, bool paused) {
  std::shared_ptr<const Source> source = SourceFor(clip);
  if (!source) return -1;
  Command c{Command::Kind::Start};
  Voice& v = c.start;
  v.stream = SDL_NewAudioStream(source->format, Uint8(source->channels), source->rate, spec_.format, spec_.channels,
                                spec_.freq);
  if (!v.stream) {
    Log::Warning("Audio clip \"" + clip.name() + "\" cannot be played: " + SDL_GetError());
    return -1;
  }
  v.source = std::move(source);
  v.shared = std::make_shared<Shared>();
  v.volume = std::clamp(volume, 0.0f, 1.0f);
  v.loop = loop;
  v.paused = paused;
  c.voice = nextVoice_++;
  // The entry and the voice share one ended flag, which lets the main thread count sounding voices
  // without looking into voices_.
  entries_[c.voice] = {v.shared, paused};
  const int id = c.voice;
  Post(std::move(c));
  return id;
}

// An entry stays until this call, even after its samples have run out. Unknown or already stopped
// ids are ignored and post nothing.
void SdlAudioBackend::StopVoice(int voice) {
  if (entries_.erase(voice) == 0) return;
  Post({Command::Kind::Stop, voice});
}

void SdlAudioBackend::SetVoicePaused(int voice, bool paused) {
  auto it = entries_.find(voice);
  if (it == entries_.end()) return;
  it->second.paused = paused;
  Command c{Command::Kind::Pause, voice};
  c.paused = paused;
  Post(std::move(c));
}

void SdlAudioBackend::SetVoiceVolume(int voice, float volume) {
  if (!entries_.count(voice)) return;
  Command c{Command::Kind::Volume, voice};
  c.volume = std::clamp(volume, 0.0f, 1.0f);
  Post(std::move(c));
}

void SdlAudioBackend::Post(Command command) {
  std::lock_guard lock(commandsMutex_);
  commands_.push_back(std::move(command));
}

// Counts entries whose flag is unset, so a voice started but not yet applied by the device thread
// already counts.
int SdlAudioBackend::soundingVoices() {
  return int(std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return !e.second.shared->ended; }));
}

int SdlAudioBackend::pausedVoices() {
  return int(std::count_if(entries_.begin(), entries_.end(),
                           [](const auto& e) { return e.second.paused && !e.second.shared->ended; }));
}

// ---------------------------------------------------------------- the device thread

void SdlAudioBackend::Callback(void* self, Uint8* out, int length) {
  // Mix adds to what is in the buffer, so it has to start as silence; this also covers voices that
  // deliver less than the full length.
  std::memset(out, 0, size_t(length));
  auto* backend = static_cast<SdlAudioBackend*>(self);
  backend->Apply();
  // The length arrives in bytes and Mix counts single floats over both channels: 8192 bytes are
  // 2048 samples, or 1024 stereo frames.
  backend->Mix(reinterpret_cast<float*>(out), length / int(sizeof(float)));
}

void SdlAudioBackend::Apply() {
  {
    std::lock_guard lock(commandsMutex_);
    // applying_ was cleared by the previous run, so the main thread gets an empty queue back and
    // the lock covers just the swap.
    applying_.swap(commands_);
  }
  for (Command& c : applying_) {
    if (c.kind == Command::Kind::Start) {
      voices_.emplace(c.voice, std::move(c.start));
      continue;
    }
    auto it = voices_.find(c.voice);
    // A command for an id that is not in voices_ is dropped.
    if (it == voices_.end()) continue;
    if (c.kind == Command::Kind::Stop) {
      SDL_FreeAudioStream(it->second.stream);
      voices_.erase(it);
    } else if (c.kind == Command::Kind::Pause) {
      it->second.paused = c.paused;
    } else {
      it->second.volume = c.volume;
    }
  }
  applying_.clear();
}

// Drains converted bytes from the stream first and reads more of the file only when the stream
// runs short. It repeats until the request is met or the voice ends, so a result below bytes means
// the voice has ended.
int SdlAudioBackend::Pull(Voice& v, float* out, int bytes) {
  const Source& s = *v.source;
  int got = 0;
  while (got < bytes) {
    const int n = SDL_AudioStreamGet(v.stream, reinterpret_cast<Uint8*>(out) + got, bytes - got);
    if (n < 0) {
      v.shared->ended = true;
      break;
    }
    got += n;
    if (got >= bytes) break;
    if (v.position >= s.bytes) {
      if (v.loop) {
        v.position = 0;  // the stream carries on across the seam
      } else if (!v.flushed) {
        // The converter can hold back a tail of samples until it is flushed. The first pass at the
        // end of the data flushes and asks again; the second finds flushed set and ends the voice.
        SDL_AudioStreamFlush(v.stream);
        v.flushed = true;
        continue;
      } else {
        v.shared->ended = true;
        break;
      }
    }
    // Reads whole frames, at most one buffer: with 6-byte frames 8192 is rounded down to 8190, and
    // near the end the remaining bytes set the limit.
    uint64_t chunk = std::min<uint64_t>(s.bytes - v.position, readBuffer_.size() / size_t(s.frameBytes) * size_t(s.frameBytes));
    const ssize_t read = ::pread(s.fd, readBuffer_.data(), chunk, off_t(s.offset + v.position));
    if (read <= 0) {
      v.shared->ended = true;  // the file shrank or went away: the voice falls silent
      break;
    }
    // A short read is cut back to whole frames and position advances by that amount, so the next
    // pread fetches the cut bytes again.
    chunk = uint64_t(read) / uint64_t(s.frameBytes) * uint64_t(s.frameBytes);
    if (chunk == 0 || SDL_AudioStreamPut(v.stream, readBuffer_.data(), int(chunk)) != 0) {
      v.shared->ended = true;
      break;
    }
    v.position += chunk;
  }
  return got;
}

void SdlAudioBackend::Mix(float* out, int samples) {
  if (size_t(samples) > scratch_.size()) scratch_.resize(size_t(samples));
  for (auto& [id, v] : voices_) {
    // Skipping a paused voice leaves its position and stream untouched, so it resumes where it
    // stopped.
    if (v.paused || v.shared->ended) continue;
    const int got = Pull(v, scratch_.data(), samples * int(sizeof(float))) / int(sizeof(float));
    for (int i = 0; i < got; ++i) out[i] += scratch_[size_t(i)] * v.volume;
  }
  // Clamps after the whole sum, not per voice: 0.7 + 0.6 gives 1.3 and is output as 1.0, while a
  // later voice of -0.5 would first bring it to 0.8.
  for (int i = 0; i < samples; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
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

AudioBackend& Audio::backend() { return *State().backend; }

unsigned Audio::generation() { return State().generation; }

// A null argument installs the silent back end, so backend() has an object to return afterwards.
// Voice ids of SdlAudioBackend restart at 0 in a new instance; the raised generation tells the
// instances apart.
void Audio::SetBackend(std::unique_ptr<AudioBackend> backend) {
  State().backend.reset();  // close the old device before a new one opens
  State().backend = backend ? std::move(backend) : std::make_unique<NullAudioBackend>();
  ++State().generation;
}

bool Audio::OpenDevice() {
  std::string error;
  auto device = SdlAudioBackend::Open(error);
  if (!device) {
    Log::Warning("Audio: no sound device (" + error + "); playing silently");
    SetBackend(nullptr);
    return false;
  }
  Log::Info("Audio: sound device opened");
  SetBackend(std::move(device));
  return true;
}

}  // namespace engine
