#include "engine/io/SyncedFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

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

bool MakeFolder(const std::filesystem::path& dir, std::string& error) {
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

// One thread flushes folders in order; it drains its queue and ends when the process exits.
class DirectorySyncer {
 public:
  ~DirectorySyncer() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
  }
  void Add(const std::filesystem::path& dir) {
    {
      std::lock_guard lock(mutex_);
      if (std::find(queue_.begin(), queue_.end(), dir) == queue_.end()) queue_.push_back(dir);
      if (!thread_.joinable()) thread_ = std::thread([this] { Loop(); });
    }
    wake_.notify_all();
  }

 private:
  void Loop() {
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
      if (queue_.empty()) return;
      std::filesystem::path dir = std::move(queue_.front());
      queue_.pop_front();
      lock.unlock();
      SyncDirectory(dir);
      lock.lock();
    }
  }
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::filesystem::path> queue_;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace

void SyncDirectoryLater(const std::filesystem::path& dir) {
  static DirectorySyncer syncer;
  syncer.Add(dir);
}

}  // namespace engine
