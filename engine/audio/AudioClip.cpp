/*
 * Finds sound files by name, reads just enough of them to learn rate, channels and length, and
 * shares the resulting clips through a process-wide cache. A load checks the cache, searches for a
 * file, picks the WAV or Ogg reader by the first four bytes, and stores the clip on success. The
 * readers fill a common header record and report failure by text, which the loader logs. The cache
 * is locked only while it is looked at or changed, not during file reading.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "engine/io/Log.h"
#include "engine/io/Paths.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// The bytes are joined low byte first, whatever the machine's own order. The top byte is widened
// to unsigned before the shift, since 0x80 or more shifted by 24 would not fit a signed int.
uint32_t U32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t U16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint64_t U64(const unsigned char* p) { return U32(p) | (static_cast<uint64_t>(U32(p + 4)) << 32); }

// What both readers fill in. The Ogg reader leaves `pcm` at its defaults, whose zero bits mark the
// samples as not PCM.
struct Header {
  int frequency = 0;
  int channels = 0;
  double length = 0;
  AudioClip::PcmLayout pcm;
};

// The sample encoding of a format chunk: 1 integer PCM, 3 float, 0xFFFE the extensible form that
// names one of those in its sub-format.
void ReadEncoding(const unsigned char* fmt, uint32_t size, std::ifstream& in, AudioClip::PcmLayout& pcm) {
  uint16_t tag = U16(fmt);
  pcm.bits = U16(fmt + 14);
  // The stream stands just after the first 16 bytes of the chunk, so ext + 8 is chunk offset 24,
  // where the sub-format begins with the real tag. If the read fails, the tag stays 0xFFFE and
  // ends up as not PCM.
  if (tag == 0xFFFE && size >= 40) {
    unsigned char ext[10];
    if (in.read(reinterpret_cast<char*>(ext), 10)) tag = U16(ext + 8);
  }
  pcm.isFloat = tag == 3;
  // Other encodings still get a length from the byte rate; only their sample layout is marked as
  // unusable.
  if (tag != 1 && tag != 3) pcm.bits = 0;
}

// Walks the chunks from the start until the data chunk, which must come after the format chunk
// because the length needs its byte rate. `pos` is kept by hand as the file offset, first of a
// chunk's header and then of its body.
bool ReadWav(std::ifstream& in, uint64_t fileSize, Header& out, std::string& error) {
  unsigned char riff[12];
  if (!in.read(reinterpret_cast<char*>(riff), 12) || std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0) {
    error = "not a RIFF/WAVE file";
    return false;
  }
  uint32_t byteRate = 0;
  bool haveFormat = false;
  uint64_t pos = 12;
  while (pos + 8 <= fileSize) {
    unsigned char chunk[8];
    if (!in.read(reinterpret_cast<char*>(chunk), 8)) break;
    pos += 8;
    const uint32_t size = U32(chunk + 4);
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      unsigned char fmt[16];
      if (size < 16 || !in.read(reinterpret_cast<char*>(fmt), 16)) {
        error = "truncated format chunk";
        return false;
      }
      out.channels = U16(fmt + 2);
      out.frequency = static_cast<int>(U32(fmt + 4));
      byteRate = U32(fmt + 8);
      ReadEncoding(fmt, size, in, out.pcm);
      haveFormat = true;
      // Seeks from the start of the file, because ReadEncoding may have read further into the
      // chunk. Chunks are padded to an even size: a body of 18 bytes at offset 20 leads to 38, and
      // one of 17 bytes leads there too.
      in.seekg(static_cast<std::streamoff>(pos + size + (size & 1)));
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (!haveFormat) {
        error = "data before the format chunk";
        return false;
      }
      if (out.channels <= 0 || out.frequency <= 0 || byteRate == 0) {
        error = "bad format chunk";
        return false;
      }
      // Streamed writers leave the size unset; count what is in the file.
      const uint64_t data = std::min<uint64_t>(size, fileSize - pos);
      // The byte rate already covers channels and sample width: 88200 bytes at 176400 bytes per
      // second last 0.5 s.
      out.length = static_cast<double>(data) / byteRate;
      out.pcm.offset = pos;
      out.pcm.bytes = data;
      return true;
    } else {
      in.seekg(static_cast<std::streamoff>(pos + size + (size & 1)));
    }
    pos += size + (size & 1);
  }
  error = haveFormat ? "no data chunk" : "no format chunk";
  return false;
}

// Ogg: the rate comes from the first packet, the length from the granule position of the stream's
// last page (samples at that rate; Opus counts at 48 kHz after a pre-skip).
bool ReadOgg(std::ifstream& in, uint64_t fileSize, Header& out, std::string& error) {
  // Capped at the file size, since asking for more than a short file holds would make the read
  // fail.
  std::vector<unsigned char> head(static_cast<size_t>(std::min<uint64_t>(fileSize, 4096)));
  if (!in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size())) || head.size() < 28 ||
      std::memcmp(head.data(), "OggS", 4) != 0) {
    error = "not an Ogg file";
    return false;
  }
  // The serial number names the stream within the file; the search at the end uses it to skip
  // pages of other streams.
  const uint32_t serial = U32(&head[14]);
  const size_t segments = head[26];
  // A page header is 27 bytes plus one byte per segment, so with a single segment the first packet
  // starts at 28.
  const size_t packet = 27 + segments;
  bool opus = false;
  uint32_t preSkip = 0;
  if (packet + 16 <= head.size() && head[packet] == 1 && std::memcmp(&head[packet + 1], "vorbis", 6) == 0) {
    out.channels = head[packet + 11];
    out.frequency = static_cast<int>(U32(&head[packet + 12]));
  } else if (packet + 19 <= head.size() && std::memcmp(&head[packet], "OpusHead", 8) == 0) {
    opus = true;
    out.channels = head[packet + 9];
    preSkip = U16(&head[packet + 10]);
    out.frequency = 48000;
  } else {
    error = "Ogg stream is neither Vorbis nor Opus";
    return false;
  }
  if (out.channels <= 0 || out.frequency <= 0) {
    error = "bad Ogg identification header";
    return false;
  }
  // An Ogg page is at most 27 + 255 + 255 * 255 = 65307 bytes, so when the file ends with a page,
  // this tail holds the whole of it.
  const uint64_t tailSize = std::min<uint64_t>(fileSize, 65536);
  std::vector<unsigned char> tail(static_cast<size_t>(tailSize));
  in.clear();
  in.seekg(static_cast<std::streamoff>(fileSize - tailSize));
  if (!in.read(reinterpret_cast<char*>(tail.data()), static_cast<std::streamsize>(tail.size()))) {
    error = "cannot read the end of the file";
    return false;
  }
  // Searches backwards so that the last matching page is found first, starting where a full
  // 27-byte header still fits. The index is unsigned, so the loop ends by the test for 0 at the
  // bottom; a condition i >= 0 would always hold.
  for (size_t i = tail.size() >= 27 ? tail.size() - 27 : 0;; --i) {
    if (std::memcmp(&tail[i], "OggS", 4) == 0 && U32(&tail[i + 14]) == serial) {
      const uint64_t granule = U64(&tail[i + 6]);
      // All bits set means that no packet ends on this page, so the search goes on to an earlier
      // one.
      if (granule != ~uint64_t{0}) {
        // An Opus position of 48312 with a pre-skip of 312 leaves 48000 samples, which is 1 s. A
        // position below the pre-skip gives 0 rather than a negative length.
        const double samples = static_cast<double>(granule) - (opus ? preSkip : 0);
        out.length = std::max(0.0, samples / out.frequency);
        return true;
      }
    }
    if (i == 0) break;
  }
  error = "no Ogg page with a position";
  return false;
}

// The mutex guards both the roots and the clips.
struct Cache {
  std::mutex mutex;
  std::vector<fs::path> roots;  // the roots the entries were found under
  std::unordered_map<std::string, AudioClipPtr> clips;
};
Cache& TheCache() {
  static Cache c;
  return c;
}

}  // namespace

// Does not use the cache: each successful call makes a new clip, which compares unequal to a
// loaded one of the same name.
AudioClipPtr AudioClip::FromFile(const std::string& name, const fs::path& file, std::string& error) {
  std::error_code ec;
  const uint64_t size = fs::file_size(file, ec);
  if (ec) {
    error = ec.message();
    return nullptr;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot open the file";
    return nullptr;
  }
  Header h;
  unsigned char magic[4] = {0, 0, 0, 0};
  in.read(reinterpret_cast<char*>(magic), 4);
  // A file under four bytes leaves the stream in a failed state, in which the seek would do
  // nothing. Its magic does not match Ogg, so ReadWav gets to report the error.
  in.clear();
  in.seekg(0);
  const bool ok = std::memcmp(magic, "OggS", 4) == 0 ? ReadOgg(in, size, h, error) : ReadWav(in, size, h, error);
  if (!ok) return nullptr;
  return std::make_shared<const AudioClip>(name, file, h.frequency, h.channels, h.length, h.pcm);
}

AudioClipPtr AudioClip::Load(const std::string& name) {
  Cache& cache = TheCache();
  const auto& roots = Paths::AssetRoots();
  {
    std::lock_guard lock(cache.mutex);
    // An entry found under other roots could now belong to a different file, so a change drops
    // them all.
    if (cache.roots != roots) {
      cache.clips.clear();
      cache.roots = roots;
    }
    auto it = cache.clips.find(name);
    if (it != cache.clips.end()) return it->second;
  }
  std::optional<fs::path> file;
  for (const char* ext : {".wav", ".ogg"})
    if ((file = Paths::FindAsset(name + ext))) break;
  if (!file) {
    Log::Warning("Audio clip not found: \"" + name + "\"");
    return nullptr;
  }
  std::string error;
  AudioClipPtr clip = FromFile(name, *file, error);
  if (!clip) {
    Log::Warning("Audio clip \"" + name + "\" is not readable (" + file->string() + ": " + error + ")");
    return nullptr;
  }
  std::lock_guard lock(cache.mutex);
  // Another thread may have loaded the same name while the lock was free. emplace then keeps the
  // earlier entry, and returning that one gives both callers the same clip.
  auto [it, inserted] = cache.clips.emplace(name, clip);
  return it->second;
}

// Clips still held elsewhere stay alive through their shared pointers, but loading such a name
// again gives a different object.
void AudioClip::ClearCache() {
  std::lock_guard lock(TheCache().mutex);
  TheCache().clips.clear();
}

}  // namespace engine
