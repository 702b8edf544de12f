/*
 * Replaces a file by writing a temporary one, syncing it and renaming it over the target, then
 * hands the flush of the parent folder to a worker. The order carries the guarantee: data is
 * synced before the rename, and the folder after it. Failures up to the rename reach the caller as
 * false plus a message, while folder flushes report nothing.
 */
#include "engine/io/SyncedFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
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
  // Read before fclose, which may overwrite errno.
  if (!ok) error = std::strerror(errno);
  // fclose stands left of && so that the stream is closed even after a failed write.
  ok = std::fclose(f) == 0 && ok;
  if (!ok && error.empty()) error = std::strerror(errno);
  return ok;
}

bool MakeFolder(const std::filesystem::path& dir, std::string& error) {
  // A bare file name has an empty parent path, meaning the current folder.
  if (dir.empty()) return true;
  std::error_code ec;
  if (std::filesystem::is_directory(dir, ec)) return true;
  std::filesystem::create_directories(dir, ec);
  if (!ec && std::filesystem::is_directory(dir, ec)) return true;
  error = "cannot create the folder '" + dir.string() + "' (" + (ec ? ec.message() : "not a folder") + ")";
  return false;
}

bool ReplaceFileSynced(const std::filesystem::path& path, const std::string& text, std::string& error) {
  if (!MakeFolder(path.parent_path(), error)) return false;
  std::filesystem::path tmp = path;
  // Appends rather than swapping the extension: "a/b.json" gives "a/b.json.tmp", in the same
  // folder, so the rename need not cross file systems.
  tmp += ".tmp";
  std::error_code ec;
  std::string why;
  if (!WriteFileSynced(tmp, text, why)) {
    error = "cannot write '" + tmp.string() + "' (" + why + ")";
    std::filesystem::remove(tmp, ec);
    return false;
  }
  std::filesystem::rename(tmp, path, ec);
  if (ec) {
    error = "cannot rename '" + tmp.string() + "' to '" + path.string() + "' (" + ec.message() + ")";
    std::filesystem::remove(tmp, ec);
    return false;
  }
  SyncDirectoryLater(path.parent_path());
  return true;
}

void SyncDirectory(const std::filesystem::path& dir) {
  int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

namespace {
// Folders waiting for their flush: a folder already waiting is not queued twice. Each job holds the
// list too, so a flush still running as the process exits never finds it destroyed.
struct WaitingDirs {
  std::mutex mutex;
  std::set<std::filesystem::path> dirs;
};
const std::shared_ptr<WaitingDirs>& Waiting() {
  static const auto w = std::make_shared<WaitingDirs>();
  return w;
}
}  // namespace

void SyncDirectoryLater(const std::filesystem::path& dir) {
  std::shared_ptr<WaitingDirs> waiting = Waiting();
  {
    std::lock_guard lock(waiting->mutex);
    if (!waiting->dirs.insert(dir).second) return;
  }
  Workers::Current().Offload([waiting, dir] {
    {
      // The entry goes before the flush, not after: a rename made while fsync runs can then queue
      // another flush instead of being taken as covered by this one.
      std::lock_guard lock(waiting->mutex);
      waiting->dirs.erase(dir);
    }
    SyncDirectory(dir);
  });
}

}  // namespace engine
