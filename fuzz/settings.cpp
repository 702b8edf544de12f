// libFuzzer driver: settings files through the game's reader (see Readers.h; run by scripts/fuzz).
#include <cstddef>
#include <cstdint>

#include "fuzz/Readers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  storybet_fuzz::Report(storybet_fuzz::FeedSettings({reinterpret_cast<const char*>(data), size}), data, size);
  return 0;
}
