/*
 * Keeps the random generator and its seeded flag in function statics, so both are ready at first
 * use, even from another static's initializer.
 */
#include "game/core/ListExtension.h"

#include "engine/time/Clock.h"

namespace {
bool& Seeded() {
  static bool seeded = false;
  return seeded;
}
}  // namespace

std::mt19937& ListExtension::rng() {
  static std::mt19937 generator;
  if (!Seeded()) {
    Seeded() = true;
    generator.seed(static_cast<unsigned>(engine::DateTimeSource::NowUnixMillis() % 1000));
  }
  return generator;
}

void ListExtension::SetSeed(unsigned seed) {
  // Set before rng() is called, so that rng() skips seeding from the clock and this seed alone
  // applies.
  Seeded() = true;
  rng().seed(seed);
}

int ListExtension::RandomIndex(int count) {
  if (count <= 1) return 0;
  std::uniform_int_distribution<int> pick(0, count - 1);
  return pick(rng());
}

float ListExtension::GetDuration(const engine::AudioClipPtr& clip, float defaultDuration) {
  if (!clip) {
    engine::Log::Info("Fail to get duration of audio clip");
    return defaultDuration;
  }
  return clip->length();
}
