#pragma once
// List helpers with one shared random generator. An empty list given to Front, Back, RemoveFront,
// RemoveBack or GetRandom logs a line and yields an empty value instead of failing.
#include <deque>
#include <queue>
#include <random>
#include <stack>
#include <utility>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/io/Log.h"

class ListExtension {
 public:
  /// The shared generator, seeded on first use with the millisecond part (0..999) of the current
  /// universal time, or with the seed set by SetSeed (headless runs and tests repeat with it).
  static std::mt19937& rng();
  static void SetSeed(unsigned seed);
  /// A uniform integer in [0, count - 1] from rng(); 0 when count <= 1.
  static int RandomIndex(int count);

  template <class L>
  static typename L::value_type Front(const L& list) {
    if (list.empty()) return Empty<typename L::value_type>("Front");
    return list.front();
  }
  template <class L>
  static typename L::value_type Back(const L& list) {
    if (list.empty()) return Empty<typename L::value_type>("Back");
    return list.back();
  }
  template <class L, class V>
  static void AddFront(L& list, V&& item) {
    list.insert(list.begin(), std::forward<V>(item));
  }
  template <class L>
  static typename L::value_type RemoveFront(L& list) {
    if (list.empty()) return Empty<typename L::value_type>("RemoveFront");
    auto v = std::move(list.front());
    list.erase(list.begin());
    return v;
  }
  template <class L>
  static typename L::value_type RemoveBack(L& list) {
    if (list.empty()) return Empty<typename L::value_type>("RemoveBack");
    auto v = std::move(list.back());
    list.pop_back();
    return v;
  }
  template <class L>
  static typename L::value_type GetRandom(const L& list) {
    if (list.empty()) return Empty<typename L::value_type>("GetRandom");
    return list[size_t(RandomIndex(int(list.size())))];
  }
  /// In place: for n from count down to 2, swap element n - 1 with a random one in 0 .. n - 1.
  template <class L>
  static void Shuffle(L& list) {
    for (int n = int(list.size()); n >= 2; --n) {
      int k = RandomIndex(n);
      std::swap(list[size_t(k)], list[size_t(n - 1)]);
    }
  }
  template <class L>
  static bool IsEmpty(const L& list) {
    return list.empty();
  }
  /// The clip's length in seconds; without a clip, logs "Fail to get duration of audio clip" and
  /// returns `defaultDuration`.
  static float GetDuration(const engine::AudioClipPtr& clip, float defaultDuration);

 private:
  template <class V>
  static V Empty(const char* what) {
    engine::Log::Info(std::string("ListExtension.") + what + " on an empty list");
    return V{};
  }
};
