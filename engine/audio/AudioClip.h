#pragma once
// Sound clips, found by resource path under the asset roots.
//
// A clip's name is its path relative to an asset root without the file extension, blanks and case
// kept: "Sounds/Characters/Wolf run" is the file "Sounds/Characters/Wolf run.wav" (or ".ogg") in the
// first root that has it. Loading reads the header only (format and length); the playing back end
// streams the samples from the file while the clip sounds. Clips are shared and cached by name, so two
// loads of one name give the same clip and clips compare by identity.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace engine {

class AudioClip;
using AudioClipPtr = std::shared_ptr<const AudioClip>;

/// Where a WAV file's samples are and how they are stored (bits 0: not PCM, such as Ogg).
struct AudioPcmLayout {
  uint64_t offset = 0;
  uint64_t bytes = 0;
  int bits = 0;
  bool isFloat = false;
};

class AudioClip {
 public:
  using PcmLayout = AudioPcmLayout;

  AudioClip(std::string name, std::filesystem::path file, int frequency, int channels, double lengthSeconds,
            PcmLayout pcm = {})
      : name_(std::move(name)), file_(std::move(file)), frequency_(frequency), channels_(channels), length_(lengthSeconds),
        pcm_(pcm) {}

  /// Resource path without extension ("Sounds/UIs/Button").
  const std::string& name() const { return name_; }
  /// The file it was found in.
  const std::filesystem::path& file() const { return file_; }
  /// Length in seconds.
  float length() const { return static_cast<float>(length_); }
  double lengthSeconds() const { return length_; }
  /// Samples per second and channel count of the file.
  int frequency() const { return frequency_; }
  int channels() const { return channels_; }
  const PcmLayout& pcm() const { return pcm_; }

  /// The clip for a resource path (see above), from the cache when loaded before. A missing or
  /// unreadable file logs a warning and gives nullptr (not cached: a later call looks again). The
  /// cache starts afresh when the asset roots change.
  static AudioClipPtr Load(const std::string& name);
  /// Reads a WAV or Ogg (Vorbis or Opus) header; nullptr with `error` set when it is not such a file.
  static AudioClipPtr FromFile(const std::string& name, const std::filesystem::path& file, std::string& error);
  static void ClearCache();

 private:
  std::string name_;
  std::filesystem::path file_;
  int frequency_ = 0;
  int channels_ = 0;
  double length_ = 0;
  PcmLayout pcm_;
};

/// Resource loading by path relative to the asset roots (the audio part).
class Resources {
 public:
  /// Same as AudioClip::Load.
  static AudioClipPtr LoadAudio(const std::string& path) { return AudioClip::Load(path); }
};

}  // namespace engine
