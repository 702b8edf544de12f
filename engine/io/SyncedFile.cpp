#include "engine/io/SyncedFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>

#include "engine/core/Workers.h"

namespace engine {

bool WriteFileSynced(const std::filesystem::path& path, const std::string& text, std::string& error) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    error = std::strerror(errno);
    return false;
  }
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  ok = std::fflush(f) == 0 && ok;
  // The data must be on disk before a rename makes it the real file.
  ok = ::fsync(::fileno(f)) == 0 && ok;
  if (!ok) error = std::strerror(errno);
  ok = std::fclose(f) == 0 && ok;
  if (!ok && error.empty()) error = std::strerror(errno);
  return ok;
}

void SyncDirectory(const std::filesystem::path& dir) {
  int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

namespace {
// Folders waiting for their flush: a folder already waiting is not queued twice.
struct WaitingDirs {
  std::mutex mutex;
  std::set<std::filesystem::path> dirs;
};
WaitingDirs& Waiting() {
  static WaitingDirs w;
  return w;
}
}  // namespace

void SyncDirectoryLater(const std::filesystem::path& dir) {
  {
    std::lock_guard lock(Waiting().mutex);
    if (!Waiting().dirs.insert(dir).second) return;
  }
  Workers::Current().Offload([dir] {
    {
      std::lock_guard lock(Waiting().mutex);
      Waiting().dirs.erase(dir);
    }
    SyncDirectory(dir);
  });
}

}  // namespace engine
