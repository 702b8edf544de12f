#pragma once
// The tweening service of one world: runs every top-level tween and sequence once per frame, in
// the systems' update phase (after components' update and step routines).
//
// A tween or sequence built at any time starts at the service's next update; one built during that
// update (from a callback) first advances on the following one. Nothing runs at build time.
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/World.h"
#include "engine/tween/Ease.h"

namespace engine {

class TweenNode;

/// Process-wide settings, set once at start-up.
struct TweenSettings {
  /// The ease of every tween built without an ease of its own.
  Ease defaultEase = Ease::Linear;
  /// Smooths the frame delta over the last few frames (window mode). Off keeps headless timing exact.
  bool smoothDeltaTime = false;
};

class TweenSystem : public WorldSystem {
 public:
  explicit TweenSystem(World& world) : world_(world) {}
  ~TweenSystem() override;

  static TweenSettings& settings();

  void OnUpdate() override;

  /// Stops every top-level tween and sequence with this id where it is, running no callback (with
  /// `complete`, each first jumps to its end, running what lies on the way). Returns how many.
  /// Safe during the update, from any callback, the killed sequence's own included.
  int Kill(std::string_view id, bool complete = false);
  /// Kill for every top-level tween and sequence.
  int KillAll(bool complete = false);
  /// Top-level tweens and sequences with this id that are neither killed nor finished.
  int CountWithId(std::string_view id) const;
  /// Top-level tweens and sequences neither killed nor finished (waiting ones included).
  size_t activeCount() const;

  World& world() const { return world_; }
  /// Registers a freshly built node; it runs from the next update on unless a sequence takes it.
  void Add(std::shared_ptr<TweenNode> node);

 private:
  static constexpr int kSmoothFrames = 4;
  template <class F>
  int ForEachLive(F&& f) const;

  World& world_;
  std::vector<std::shared_ptr<TweenNode>> active_;
  std::vector<std::shared_ptr<TweenNode>> pending_;  // built since the last update began
  float recentDeltas_[kSmoothFrames] = {};
  int recentCount_ = 0;
  int recentNext_ = 0;
};

}  // namespace engine
