#pragma once
// The staging check of the autoplay driver: frame by frame, the screen rectangles of what the
// player must see (speech bubbles, choice arrows, the figures at the question and at their deaths)
// against what covers them (the HUD's top band, the story banner, the question panel, the bets,
// Play and "You bet") and against the screen's edges, read from the objects themselves, never
// from pixels.
//
// Each finding is one (kind, who, with): who names the character by its stage field, with names
// the other character, the HUD element or "screen". Overlaps under 2% of the smaller rectangle,
// spells shorter than 0.15 s (a bubble sliding past is fine) and HUD elements less than half
// opaque (fading in or out, as the banner does when the question opens) are left out; a finding's time is
// the start of its first spell and its duration the sum of its spells. A death is a moment: its
// finding has no duration.
//
// What it looks at is found when a level first shows and kept (the pools' members, the HUD's
// graphics with their canvas groups), so a frame costs a few rectangles and no scene search.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Object;
class World;
}  // namespace engine

namespace autoplay {

struct StagingFinding {
  std::string kind;
  /// Game seconds from the stage's first frame.
  double time = 0;
  double duration = 0;
  std::string who;
  std::string with;
};

class StagingCheck {
 public:
  /// The report's name of a character's object (its stage field).
  using Namer = std::function<std::string(engine::Object*)>;

  explicit StagingCheck(Namer nameOf);
  ~StagingCheck();
  StagingCheck(const StagingCheck&) = delete;
  StagingCheck& operator=(const StagingCheck&) = delete;

  /// One frame as the player sees it, `time` game seconds from the stage's first frame;
  /// `questioning` while the question is open.
  void Observe(engine::World& world, double time, bool questioning);
  /// A death notice of `figure` at `time`, between two observed frames.
  void ObserveDeath(engine::World& world, engine::Object* figure, double time);
  /// Closes the spells still open and gives every finding, by first time.
  std::vector<StagingFinding> Finish();

  /// The kinds, in the order of the report's documentation.
  static const std::vector<std::string>& Kinds();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace autoplay
