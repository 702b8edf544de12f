/*
 * Leaves one small text report when the process dies from a fatal signal or an uncaught exception.
 * Start prepares what a report needs: it opens the crash folder and fixes the file name, version
 * text and UTC offset in static storage. WriteReport then formats into a stack buffer and writes
 * it with system calls through the open folder descriptor. Afterwards control passes on to
 * whichever handler was there before. A repeated Start can move reports to a new data folder
 * without installing the handlers twice.
 */
#include "engine/sdk/CrashReporter.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <exception>
#include <mutex>
#include <string>
#include <system_error>

#include "engine/app/AppInfo.h"
#include "engine/io/Log.h"
#include "engine/io/Paths.h"

namespace engine {

namespace {

// g_previous runs parallel to this list: a signal's position here is the index of its saved
// handler.
constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// Everything the handlers touch is prepared here at Start; nothing is allocated after a crash.
std::atomic<int> g_dirFd{-1};
char g_fileName[96];
char g_version[64];
long g_utcOffset = 0;  // seconds east of UTC, taken at Start
// Set by the first report and never cleared. The abort that ends OnTerminate raises SIGABRT, and
// this flag keeps that signal from replacing the report just written.
std::atomic<bool> g_reporting{false};
std::atomic<bool> g_installed{false};
struct sigaction g_previous[sizeof kSignals / sizeof kSignals[0]];
std::terminate_handler g_previousTerminate = nullptr;
alignas(16) char g_altStack[64 * 1024];
std::string g_dirPath;  // main thread only (Start)

// ---- fixed-buffer formatting (async-signal-safe)
struct Buffer {
  // Not null-terminated; size gives the length. Text past the end is dropped.
  char data[1024];
  size_t size = 0;
  void Put(const char* s) {
    while (*s && size < sizeof data) data[size++] = *s++;
  }
  // Digits are produced last first in tmp, padded with zeros, then copied out backwards. The sign
  // doesn't count towards minDigits: 7 with two digits gives "07", -5 gives "-05".
  void PutInt(long long v, int minDigits = 1) {
    char tmp[24];
    int n = 0;
    bool negative = v < 0;
    // Negating as unsigned also works for the smallest long long, whose positive value doesn't fit
    // the signed type.
    unsigned long long u = negative ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
    do {
      tmp[n++] = static_cast<char>('0' + u % 10);
      u /= 10;
    } while (u && n < 22);
    while (n < minDigits && n < 22) tmp[n++] = '0';
    if (negative && size < sizeof data) data[size++] = '-';
    while (n > 0 && size < sizeof data) data[size++] = tmp[--n];
  }
};

// Civil date from days since 1970-01-01 (pure arithmetic, no library call).
void CivilFromDays(long long z, long long& y, unsigned& m, unsigned& d) {
  // Counts from 1 March of year 0, so a leap day is the last day of its counted year. Day 0
  // becomes 719468: era 4, day 135080 of the era, year 369 of it, day 306 of that year. That gives
  // mp 10 and d 1, hence 1 January, and the year moves from 1969 to 1970.
  z += 719468;
  // Rounds down for negative z too, which keeps doe within 0 to 146096.
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  y = static_cast<long long>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  // mp is 0 for March and 11 for February; January and February belong to the next calendar year,
  // hence the step below.
  m = mp < 10 ? mp + 3 : mp - 9;
  if (m <= 2) ++y;
}

void PutLocalTime(Buffer& b) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  long long t = static_cast<long long>(now.tv_sec) + g_utcOffset;
  // Rounds down before 1970 as well: t = -1 gives day -1 and second 86399, not a negative time of
  // day.
  long long days = t >= 0 ? t / 86400 : (t - 86399) / 86400;
  long long secs = t - days * 86400;
  long long y;
  unsigned m, d;
  CivilFromDays(days, y, m, d);
  b.Put("time: ");
  b.PutInt(y, 4);
  b.Put("-");
  b.PutInt(m, 2);
  b.Put("-");
  b.PutInt(d, 2);
  b.Put(" ");
  b.PutInt(secs / 3600, 2);
  b.Put(":");
  b.PutInt(secs / 60 % 60, 2);
  b.Put(":");
  b.PutInt(secs % 60, 2);
  b.Put(" (local, offset ");
  long off = g_utcOffset;
  b.Put(off < 0 ? "-" : "+");
  // The sign is already out, so the parts must be positive: -12600 prints as "-0330".
  if (off < 0) off = -off;
  b.PutInt(off / 3600, 2);
  b.PutInt(off / 60 % 60, 2);
  b.Put(")\n");
}

const char* SignalName(int sig) {
  switch (sig) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    case SIGABRT: return "SIGABRT";
    default: return "signal";
  }
}

/// Writes the one report of this process. `reason` or `sig` says why.
void WriteReport(const char* reason, int sig) {
  // The exchange lets a single caller through, even when several threads crash together.
  if (g_reporting.exchange(true)) return;
  int dir = g_dirFd.load();
  if (dir < 0) return;
  Buffer b;
  b.Put("storybet crash report\n");
  PutLocalTime(b);
  if (reason) {
    b.Put("reason: ");
    b.Put(reason);
    b.Put("\n");
  } else {
    b.Put("signal: ");
    b.PutInt(sig);
    b.Put(" ");
    b.Put(SignalName(sig));
    b.Put("\n");
  }
  b.Put("version: ");
  b.Put(g_version);
  b.Put("\npid: ");
  b.PutInt(getpid());
  b.Put("\n");
  // Opening relative to the folder descriptor avoids building a path here. O_NOFOLLOW refuses a
  // symbolic link under that name, and the mode keeps the report to its owner.
  int fd = openat(dir, g_fileName, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return;
  size_t done = 0;
  while (done < b.size) {
    // write may take fewer bytes than asked for, so continue from where it stopped.
    ssize_t n = write(fd, b.data + done, b.size - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  fsync(fd);
  close(fd);
}

size_t SignalIndex(int sig) {
  for (size_t i = 0; i < sizeof kSignals / sizeof kSignals[0]; ++i)
    if (kSignals[i] == sig) return i;
  return 0;
}

void OnSignal(int sig, siginfo_t* info, void*) {
  WriteReport(nullptr, sig);
  // Hand the signal to whoever had it before: a fault re-raises itself when we return; a sent
  // signal (kill, raise, abort) must be raised again.
  sigaction(sig, &g_previous[SignalIndex(sig)], nullptr);
  // A positive si_code means the kernel raised the signal for a fault. The signal is blocked while
  // its handler runs, so one raised here arrives on return, at the restored handler.
  if (!info || info->si_code <= 0) raise(sig);
}

char g_reason[512];

void OnTerminate() {
  // Not a signal context: asking the exception for its text is allowed, but the text still goes
  // into a fixed buffer, since the heap may be what failed.
  std::strcpy(g_reason, "std::terminate called without an active exception");
  if (std::exception_ptr e = std::current_exception()) {
    try {
      // Rethrowing is the standard way to get from an exception_ptr to the exception's type and
      // text.
      std::rethrow_exception(e);
    } catch (const std::exception& ex) {
      std::snprintf(g_reason, sizeof g_reason, "std::terminate: uncaught exception: %s", ex.what());
    } catch (...) {
      std::strcpy(g_reason, "std::terminate: uncaught exception of a non-standard type");
    }
  }
  WriteReport(g_reason, 0);
  if (g_previousTerminate) g_previousTerminate();
  std::abort();
}

void Install() {
  stack_t current{};
  // A thread that already has an alternate stack keeps it. The setting is per thread, so this
  // covers the one that calls Start.
  if (sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE)) {
    stack_t ss{};
    ss.ss_sp = g_altStack;
    ss.ss_size = sizeof g_altStack;
    sigaltstack(&ss, nullptr);  // a stack overflow still gets its report
  }
  for (size_t i = 0; i < sizeof kSignals / sizeof kSignals[0]; ++i) {
    struct sigaction sa {};
    sa.sa_sigaction = OnSignal;
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&sa.sa_mask);
    sigaction(kSignals[i], &sa, &g_previous[i]);
  }
  g_previousTerminate = std::set_terminate(OnTerminate);
}

}  // namespace

std::filesystem::path CrashReporter::Directory() { return Paths::DataDir() / "crashes"; }

bool CrashReporter::Start() {
  static std::mutex startMutex;
  std::lock_guard lock(startMutex);
  std::filesystem::path dir = Directory();
  // Repeating Start for the same folder does nothing; a changed data folder goes on to open the
  // new one.
  if (g_installed && g_dirPath == dir.string() && g_dirFd >= 0) return true;
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  // Errors from these two calls aren't examined; whether the folder opens below decides the
  // result.
  std::filesystem::permissions(dir, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace, ec);
  int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    Log::Error("CrashReporter: cannot open the crash folder; crash reports are off");
    return false;
  }
  time_t now = time(nullptr);
  tm local{};
  localtime_r(&now, &local);
  g_utcOffset = local.tm_gmtoff;
  std::snprintf(g_fileName, sizeof g_fileName, "crash-%lld-%d.txt", static_cast<long long>(now), static_cast<int>(getpid()));
  std::snprintf(g_version, sizeof g_version, "%s", AppInfo::version().c_str());
  // The new descriptor goes in before the old one is closed, so a crash in between still finds an
  // open folder.
  int old = g_dirFd.exchange(fd);
  if (old >= 0) close(old);
  g_dirPath = dir.string();
  // Comes last, so the first handler installed already finds its file name, version and folder
  // ready.
  if (!g_installed.exchange(true)) Install();
  return true;
}

// Stays true after the first success, even if a later Start fails.
bool CrashReporter::started() { return g_installed; }

}  // namespace engine
