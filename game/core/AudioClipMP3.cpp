#include "game/core/AudioClipMP3.h"

#include <filesystem>
#include <system_error>

#include "engine/io/Log.h"
#include "engine/io/Paths.h"

engine::AudioClipPtr AudioClipMP3::GetClip(const std::string& fileName, int /*retry*/) {
  return engine::Resources::LoadAudio("Sounds/" + fileName);
}

engine::AudioClipPtr AudioClipMP3::GetAudioClip(const std::string& fileName) { return GetClip(fileName, 0); }

void AudioClipMP3::ClearWavFiles() {
  namespace fs = std::filesystem;
  const fs::path folder = engine::Paths::DataDir() / "wav";
  std::error_code ec;
  // symlink_status: a link named "wav" is not our folder, and its target must never be emptied.
  if (!fs::is_directory(fs::symlink_status(folder, ec))) return;
  fs::remove_all(folder, ec);
  if (ec) engine::Log::Warning("AudioClipMP3: could not delete " + folder.string() + ": " + ec.message());
}
