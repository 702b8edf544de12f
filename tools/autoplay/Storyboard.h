#pragma once
// A play's story as the player watches it: frames of the real render taken at a fixed interval of
// game time from the level's first visible frame to the result panel, plus the moments asked for
// (each death notice, the result), laid out in one labelled grid, and optionally written full size
// one file per frame.
//
// Without a fixed interval the board fits about kFitFrames frames to any length of story: it
// starts at a short interval and, each time it holds twice that many regular frames, keeps every
// other one and doubles the interval, so a board ends with kFitFrames to 2 x kFitFrames - 1
// regular frames, evenly spaced, whatever the story's length.
#include <filesystem>
#include <memory>
#include <string>

namespace engine {
class World;
}

namespace autoplay {

class Storyboard {
 public:
  static constexpr int kFitFrames = 24;

  /// `boardDir` empty: no grid; `framesDir` empty: no full-size frames; `everySeconds` <= 0:
  /// fit the board (see above).
  Storyboard(std::filesystem::path boardDir, std::filesystem::path framesDir, double everySeconds);
  ~Storyboard();
  Storyboard(const Storyboard&) = delete;
  Storyboard& operator=(const Storyboard&) = delete;

  /// A regular frame is due at `time` (game seconds from the stage's first frame).
  bool Due(double time) const;
  /// Renders the world now as a regular frame labelled with its time and `phase`.
  void Capture(engine::World& world, double time, const std::string& phase);
  /// Renders the world now as a moment kept whatever the interval (a death, the result).
  void CaptureMoment(engine::World& world, double time, const std::string& label);
  /// Writes the grid `<prefix>-story.png` under `title` and names the full-size frames
  /// `<prefix>-NN-<time>s.png`; false with `error` when a file cannot be written.
  bool Write(const std::string& prefix, const std::string& title, std::string& error);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace autoplay
