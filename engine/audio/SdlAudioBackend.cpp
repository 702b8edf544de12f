/*
 * Commands go one way and samples the other: public calls on the main thread post commands, Feed
 * applies them, pulls converted samples from each voice's stream and mixes them into the ring, and
 * Callback empties the ring. written_ and read_ count samples since the start, so their difference
 * is what waits in the ring. A voice lives twice, as an Entry for the main thread and as a Voice
 * for the feeder; the shared ended flag carries news back. The last part holds the process-wide
 * back end that Audio hands out.
 */
#include "engine/audio/SdlAudioBackend.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include <SDL.h>

#include "engine/audio/AudioClip.h"
#include "engine/core/Workers.h"
#include "engine/io/Log.h"

namespace engine {

namespace {
constexpr int kReadBytes = 8192;  // per refill of a voice's stream
}  // namespace

// One file's sample data, read with pread so that every voice of it keeps its own position.
struct SdlAudioBackend::Source {
  // -1 means no file is open, and the destructor then closes nothing.
  int fd = -1;
  uint64_t offset = 0;
  uint64_t bytes = 0;
  SDL_AudioFormat format = 0;
  int channels = 0;
  int rate = 0;
  int frameBytes = 0;
  // Runs when the last holder lets go. sources_ keeps its entries, so a file opened once stays
  // open until the back end is destroyed.
  ~Source() {
    if (fd >= 0) ::close(fd);
  }
};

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
  // With 0 for the allowed changes SDL converts to the hardware's format itself, so Callback can
  // treat its buffer as floats.
  backend->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &backend->spec_, 0);
  if (backend->device_ == 0) {
    error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  // Two device buffers of mixed sound wait in the ring, mixed half a buffer at a time: the feeder
  // has a whole buffer's time to refill after each callback, and a new sound starts at most that
  // much later than with mixing inside the callback.
  const int channels = std::max<int>(1, backend->spec_.channels);
  const int frames = std::max<int>(2, backend->spec_.samples);
  // With 1024 frames and 2 channels a block is 1024 samples and the ring 4096, or four blocks.
  // Halving the frames before multiplying keeps a block to whole frames: 1023 frames give 511 * 2
  // = 1022 samples.
  backend->block_ = frames / 2 * channels;
  backend->ring_.assign(size_t(frames) * size_t(channels) * 2, 0.0f);
  backend->scratch_.resize(size_t(backend->block_));
  backend->readBuffer_.resize(kReadBytes);
  Workers& workers = Workers::Current();
  if (workers.running() > 0) {
    SdlAudioBackend* self = backend.get();
    Workers* service = &workers;
    // The job holds a bare pointer to the back end, which is why the destructor waits for feeder_
    // before the members go.
    backend->feeder_ = workers.Offload([self, service] { self->FeedLoop(*service); });
  } else {
    backend->feedInCallback_ = true;
  }
  // A device opens paused, so no callback runs until the ring is sized and it is settled who feeds
  // it.
  SDL_PauseAudioDevice(backend->device_, 0);
  return backend;
}

SdlAudioBackend::~SdlAudioBackend() {
  SDL_CloseAudioDevice(device_);  // the callback has returned for good after this
  // Set before the bump, so that a feeder woken by it sees the flag. Without the bump it could
  // sleep on, as no callback is left to wake it.
  stopFeeder_ = true;
  demand_.fetch_add(1, std::memory_order_release);
  demand_.notify_all();
  if (feeder_.valid()) feeder_.wait();
  Apply();  // voices started since the feeder's last run, then every voice goes
  // Voice does not free its raw stream itself: that happens here or on a Stop command in Apply.
  for (auto& [id, v] : voices_) SDL_FreeAudioStream(v.stream);
  voices_.clear();
  sources_.clear();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Returns the file's cached source, or null when it cannot be played. Failures are cached as well,
// so a bad file is examined and logged once.
std::shared_ptr<const SdlAudioBackend::Source> SdlAudioBackend::SourceFor(const AudioClip& clip) {
  const std::string file = clip.file().string();
  auto it = sources_.find(file);
  if (it != sources_.end()) return it->second;
  const AudioClip::PcmLayout& pcm = clip.pcm();
  SDL_AudioFormat format = 0;
  // Any other layout, 24-bit integers for example, leaves format at 0 and is refused below.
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
  // Rounds down to whole frames: 16-bit stereo has 4-byte frames, so 10 bytes of data count as 8.
  if (source->frameBytes > 0) source->bytes = pcm.bytes / uint64_t(source->frameBytes) * uint64_t(source->frameBytes);
  std::string why;
  // The chain stops at the first check that fails, so the file is opened only when its layout is
  // usable.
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

// Returns the new voice's id, or -1 when the clip cannot be played. The stream is made here, but
// after the Post the main thread leaves it alone until the destructor.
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
  // Registered at once, so the voice can be counted, paused or stopped before the feeder has
  // applied its start.
  entries_[c.voice] = {v.shared, paused};
  const int id = c.voice;
  Post(std::move(c));
  return id;
}

// A voice that has run out keeps its entry and its stream until this is called. An unknown id, or
// a second stop, does nothing.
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

int SdlAudioBackend::soundingVoices() {
  return int(std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return !e.second.shared->ended; }));
}

int SdlAudioBackend::pausedVoices() {
  return int(std::count_if(entries_.begin(), entries_.end(),
                           [](const auto& e) { return e.second.paused && !e.second.shared->ended; }));
}

// ---------------------------------------------------------------- the device thread

void SdlAudioBackend::Callback(void* self, Uint8* out, int length) {
  auto* backend = static_cast<SdlAudioBackend*>(self);
  if (backend->feedInCallback_) backend->Feed();
  auto* samples = reinterpret_cast<float*>(out);
  // length is in bytes: 1024 stereo frames arrive as 8192 and make 2048 floats.
  const uint64_t want = uint64_t(length) / sizeof(float);
  const uint64_t r = backend->read_.load(std::memory_order_relaxed);
  // The acquire pairs with the release store in Feed, so the samples counted here can be read.
  // read_ needs no such order above, since only this callback stores it.
  const uint64_t ready = backend->written_.load(std::memory_order_acquire) - r;
  const uint64_t n = std::min(want, ready);
  const size_t size = backend->ring_.size();
  for (uint64_t i = 0; i < n; ++i) samples[i] = backend->ring_[size_t((r + i) % size)];
  std::fill(samples + n, samples + want, 0.0f);  // nothing ready: silence, never a wait
  // Released after the copy, so that Feed does not overwrite slots still being read.
  backend->read_.store(r + n, std::memory_order_release);
  backend->demand_.fetch_add(1, std::memory_order_release);
  backend->demand_.notify_one();
}

// ---------------------------------------------------------------- the feeder (worker service)

void SdlAudioBackend::FeedLoop(Workers& workers) {
  // Taken before Feed, not after: a callback that bumps demand_ during the mix then makes the wait
  // return at once instead of going unnoticed.
  uint32_t seen = demand_.load(std::memory_order_acquire);
  // The service ending first (a process that leaves the device open) ends the loop too: the
  // callback wakes it every buffer.
  while (!stopFeeder_ && !workers.stopping()) {
    Feed();
    demand_.wait(seen, std::memory_order_acquire);
    seen = demand_.load(std::memory_order_acquire);
  }
}

void SdlAudioBackend::Feed() {
  Apply();
  const uint64_t size = ring_.size();
  for (;;) {
    const uint64_t w = written_.load(std::memory_order_relaxed);
    // When the callback has taken 2048 samples from a full ring of 4096, two blocks of 1024 fit;
    // the third turn finds no room and returns.
    if (size - (w - read_.load(std::memory_order_acquire)) < uint64_t(block_)) return;
    Mix(scratch_.data(), block_);
    for (int i = 0; i < block_; ++i) ring_[size_t((w + uint64_t(i)) % size)] = scratch_[size_t(i)];
    written_.store(w + uint64_t(block_), std::memory_order_release);
  }
}

void SdlAudioBackend::Apply() {
  {
    std::lock_guard lock(commandsMutex_);
    // Swapping keeps the lock short: the commands are carried out, and streams freed, after it is
    // released.
    applying_.swap(commands_);
  }
  for (Command& c : applying_) {
    if (c.kind == Command::Kind::Start) {
      voices_.emplace(c.voice, std::move(c.start));
      continue;
    }
    auto it = voices_.find(c.voice);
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
  // Must be empty before the next swap, or these commands would return to the queue and run again.
  applying_.clear();
}

// Asks the stream first and feeds it one read from the file only when it gives too little. A
// result below `bytes` means that ended has been set.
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
        // Flushing releases what the converter still holds back. The next turn collects it, and if
        // that falls short too, the voice ends.
        SDL_AudioStreamFlush(v.stream);
        v.flushed = true;
        continue;
      } else {
        v.shared->ended = true;
        break;
      }
    }
    // Whole frames only: with 6-byte frames, 8192 bytes become 8190.
    uint64_t chunk = std::min<uint64_t>(s.bytes - v.position, readBuffer_.size() / size_t(s.frameBytes) * size_t(s.frameBytes));
    const ssize_t read = ::pread(s.fd, readBuffer_.data(), chunk, off_t(s.offset + v.position));
    if (read <= 0) {
      v.shared->ended = true;  // the file shrank or went away: the voice falls silent
      break;
    }
    // A short read may stop inside a frame. The odd bytes are dropped and read again next time,
    // because position moves by whole frames.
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
  std::fill(out, out + samples, 0.0f);
  if (mixBuffer_.size() < size_t(samples)) mixBuffer_.resize(size_t(samples));
  for (auto& [id, v] : voices_) {
    // A paused voice is not pulled, so its position holds; what is already in the ring still
    // plays.
    if (v.paused || v.shared->ended) continue;
    const int got = Pull(v, mixBuffer_.data(), samples * int(sizeof(float))) / int(sizeof(float));
    for (int i = 0; i < got; ++i) out[i] += mixBuffer_[size_t(i)] * v.volume;
  }
  // Voices are summed before the limit: two samples of 0.8 make 1.6, which is cut to 1.
  for (int i = 0; i < samples; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

// ---------------------------------------------------------------- process back end

namespace {
// backend starts as the null back end and SetBackend puts one in place of a null argument, so
// Audio::backend dereferences it without a test.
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

// Changes with each SetBackend. A new SdlAudioBackend numbers its voices from 0 again, so a voice
// id means something only within one generation.
unsigned Audio::generation() { return State().generation; }

void Audio::SetBackend(std::unique_ptr<AudioBackend> backend) {
  State().backend.reset();  // close the old device before a new one opens
  State().backend = backend ? std::move(backend) : std::make_unique<NullAudioBackend>();
  ++State().generation;
}

// A failure also replaces the current back end with the silent one, so callers can go on using
// Audio::backend whatever this returns.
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
