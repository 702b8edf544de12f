#pragma once
// The line the start-up programs print for bench/startup_compare.py: a label and the monotonic
// clock, in seconds.
#include <time.h>

#include <cstdio>

inline void PrintClock(const char* label) {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  std::printf("%s %lld.%09ld\n", label, static_cast<long long>(now.tv_sec), now.tv_nsec);
  std::fflush(stdout);
}
