/*
 * Renders the world offscreen on demand and turns each picture into a small grid cell, a full-size
 * PNG, or both. A regular capture advances a count that, with the start and the interval, decides
 * when the next one is due; a moment goes into the same list but leaves that schedule alone. On a
 * board without a fixed interval the regular frames are halved whenever they grow too many. Write
 * comes last: it sorts the list by time, gives the PNGs their final names and draws the grid, and
 * the destructor deletes PNGs still under their temporary names.
 */
#include "tools/autoplay/Storyboard.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/render/FrameSinks.h"
#include "engine/render/Texture.h"
#include "engine/ui/Font.h"

namespace fs = std::filesystem;

namespace autoplay {

namespace {

constexpr int kRenderWidth = 1280, kRenderHeight = 720;
/// Each cell is the render scaled down by this whole factor (box filtered).
constexpr int kShrink = 3;
// Integer division gives cells of 426 x 240: 720 / 3 is exact, but 1280 / 3 leaves two pixel
// columns at the right edge of the render out of the cell.
constexpr int kCellWidth = kRenderWidth / kShrink, kCellHeight = kRenderHeight / kShrink;
constexpr int kColumns = 6;
constexpr int kGap = 4, kLabelHeight = 18, kTitleHeight = 28;
/// The first interval of a fitted board, game seconds.
constexpr double kFitStartSeconds = 0.1;
/// Worker threads of the rasteriser: the machine is shared by parallel plays.
constexpr int kRenderThreads = 2;

constexpr uint32_t kBackground = engine::PackRGBA(24, 26, 32, 255);
constexpr uint32_t kLabelStrip = engine::PackRGBA(44, 48, 58, 255);

struct Frame {
  engine::Bitmap cell;
  double time = 0;
  std::string label;
  // False for a moment: Thin skips such a frame, and Write gives it a red label strip.
  bool regular = true;
  fs::path file;  // the full-size copy, when written
};

uint8_t Channel(uint32_t p, int shift) { return static_cast<uint8_t>((p >> shift) & 0xff); }

engine::Bitmap Shrink(const engine::Bitmap& full) {
  const int w = full.width() / kShrink, h = full.height() / kShrink;
  engine::Bitmap out(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Averages the nine source pixels of one cell pixel, channel by channel; a sum reaches at
      // most 9 x 255 = 2295, and the division truncates.
      unsigned sum[3] = {0, 0, 0};
      for (int dy = 0; dy < kShrink; ++dy)
        for (int dx = 0; dx < kShrink; ++dx) {
          const uint32_t p = full.At(x * kShrink + dx, y * kShrink + dy);
          for (int c = 0; c < 3; ++c) sum[c] += Channel(p, 8 * c);
        }
      constexpr unsigned n = kShrink * kShrink;
      out.data()[size_t(y) * size_t(w) + size_t(x)] =
          engine::PackRGBA(uint8_t(sum[0] / n), uint8_t(sum[1] / n), uint8_t(sum[2] / n), 255);
    }
  return out;
}

void FillRect(engine::Bitmap& to, int x0, int y0, int w, int h, uint32_t pixel) {
  for (int y = std::max(0, y0); y < std::min(to.height(), y0 + h); ++y)
    for (int x = std::max(0, x0); x < std::min(to.width(), x0 + w); ++x) to.data()[size_t(y) * size_t(to.width()) + size_t(x)] = pixel;
}

void Blit(engine::Bitmap& to, const engine::Bitmap& from, int x0, int y0) {
  for (int y = 0; y < from.height() && y0 + y < to.height(); ++y)
    for (int x = 0; x < from.width() && x0 + x < to.width(); ++x)
      to.data()[size_t(y0 + y) * size_t(to.width()) + size_t(x0 + x)] = from.At(x, y);
}

/// Draws a line of text with its top-left at (x0, y0), clipped to the bitmap.
void DrawText(engine::Bitmap& to, const engine::Font* font, const std::string& text, int x0, int y0,
              uint8_t r, uint8_t g, uint8_t b) {
  std::vector<uint8_t> coverage;
  int w = 0, h = 0;
  if (!font || text.empty() || !font->RenderCoverage(text, coverage, w, h)) return;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int tx = x0 + x, ty = y0 + y;
      if (tx < 0 || ty < 0 || tx >= to.width() || ty >= to.height()) continue;
      const unsigned a = coverage[size_t(y) * size_t(w) + size_t(x)];
      if (a == 0) continue;
      uint32_t& p = to.data()[size_t(ty) * size_t(to.width()) + size_t(tx)];
      // Weighs the text colour by its coverage: 240 over 44 at coverage 128 gives (44 x 127 + 240
      // x 128) / 255 = 142.
      auto mix = [a](unsigned under, unsigned over) { return uint8_t((under * (255 - a) + over * a) / 255); };
      p = engine::PackRGBA(mix(Channel(p, 0), r), mix(Channel(p, 8), g), mix(Channel(p, 16), b), 255);
    }
}

std::string Seconds(double t, int decimals) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, t);
  return buf;
}

}  // namespace

struct Storyboard::Impl {
  fs::path boardDir, framesDir;
  double fixedEvery = 0;
  double interval = kFitStartSeconds;
  double start = -1;
  int regularCount = 0;
  std::vector<Frame> frames;
  std::unique_ptr<engine::OffscreenRenderer> renderer;
  int fileCounter = 0;

  void Take(engine::World& world, double time, const std::string& label, bool regular) {
    if (!renderer) renderer = std::make_unique<engine::OffscreenRenderer>(kRenderWidth, kRenderHeight, kRenderThreads);
    const engine::Bitmap& full = renderer->Render(world);
    Frame f;
    f.time = time;
    f.label = Seconds(time, 2) + " s  " + label;
    f.regular = regular;
    if (!boardDir.empty()) f.cell = Shrink(full);
    if (!framesDir.empty()) {
      std::error_code ec;
      fs::create_directories(framesDir, ec);
      // Named for the play once it is over (the pick is not known before the question).
      f.file = framesDir / (".frame-" + std::to_string(::getpid()) + "-" + std::to_string(++fileCounter) + ".png");
      std::string error;
      // A failed save leaves the path empty, so the frame still gets its place on the grid while
      // Write has nothing to rename and the destructor nothing to delete.
      if (!full.SavePng(f.file, error)) f.file.clear();
    }
    frames.push_back(std::move(f));
  }

  /// Keeps every other regular frame and doubles the interval.
  void Thin() {
    // Counts regular frames only, so the first one stays and the survivors keep an even spacing.
    // With 48 frames at 0.1 s, those at 0, 0.2 ... 4.6 s remain; the count becomes 24 and the
    // interval 0.2, so the next is due at 24 x 0.2 = 4.8 s, just where the old schedule had it.
    int index = 0;
    std::erase_if(frames, [&](Frame& f) {
      if (!f.regular) return false;
      const bool drop = index++ % 2 == 1;
      if (drop && !f.file.empty()) {
        std::error_code ec;
        fs::remove(f.file, ec);
      }
      return drop;
    });
    regularCount = (regularCount + 1) / 2;
    interval *= 2;
  }
};

Storyboard::Storyboard(fs::path boardDir, fs::path framesDir, double everySeconds) : impl_(std::make_unique<Impl>()) {
  impl_->boardDir = std::move(boardDir);
  impl_->framesDir = std::move(framesDir);
  impl_->fixedEvery = everySeconds;
  if (everySeconds > 0) impl_->interval = everySeconds;
}

Storyboard::~Storyboard() {
  // Frames never named (the play stopped before Write) are not left behind.
  for (Frame& f : impl_->frames)
    if (!f.file.empty() && f.file.filename().string().rfind(".frame-", 0) == 0) {
      std::error_code ec;
      fs::remove(f.file, ec);
    }
}

bool Storyboard::Due(double time) const {
  // Measured from the first capture rather than the last one, so a late frame does not push the
  // rest back. A negative start means nothing regular was captured yet, and 1e-9 absorbs rounding
  // when the time lands on the due moment.
  return impl_->start < 0 || time + 1e-9 >= impl_->start + impl_->regularCount * impl_->interval;
}

void Storyboard::Capture(engine::World& world, double time, const std::string& phase) {
  if (impl_->start < 0) impl_->start = time;
  impl_->Take(world, time, phase, true);
  ++impl_->regularCount;
  if (impl_->fixedEvery <= 0 && impl_->regularCount >= 2 * kFitFrames) impl_->Thin();
}

void Storyboard::CaptureMoment(engine::World& world, double time, const std::string& label) {
  impl_->Take(world, time, label, false);
}

bool Storyboard::Write(const std::string& prefix, const std::string& title, std::string& error) {
  std::vector<Frame>& frames = impl_->frames;
  // Frames of equal time keep the order they were captured in; the sorted position also becomes
  // the NN of the file name.
  std::stable_sort(frames.begin(), frames.end(), [](const Frame& a, const Frame& b) { return a.time < b.time; });
  bool ok = true;
  for (size_t i = 0; i < frames.size(); ++i) {
    if (frames[i].file.empty()) continue;
    char index[24];
    std::snprintf(index, sizeof index, "%02zu", i + 1);
    const fs::path named = impl_->framesDir / (prefix + "-" + index + "-" + Seconds(frames[i].time, 2) + "s.png");
    std::error_code ec;
    // The loop goes on after a failed rename, and the first failure's text is the one reported.
    fs::rename(frames[i].file, named, ec);
    if (ec && ok) {
      error = "cannot name " + named.string() + ": " + ec.message();
      ok = false;
    }
    frames[i].file = named;
  }
  if (impl_->boardDir.empty()) return ok;

  const int count = static_cast<int>(frames.size());
  // Rounds up to whole rows and keeps one row even with no frames: 25 frames give (25 + 5) / 6 = 5
  // rows, and a board of 2584 x 1342 pixels.
  const int rows = std::max(1, (count + kColumns - 1) / kColumns);
  const int width = kGap + kColumns * (kCellWidth + kGap);
  const int height = kTitleHeight + rows * (kLabelHeight + kCellHeight + kGap) + kGap;
  engine::Bitmap board(width, height, kBackground);
  const auto titleFont = engine::Font::Get("", 16, true);
  const auto labelFont = engine::Font::Get("", 12, true);
  DrawText(board, titleFont.get(), title, kGap + 2, 5, 240, 240, 240);
  for (int i = 0; i < count; ++i) {
    const Frame& f = frames[size_t(i)];
    const int x = kGap + (i % kColumns) * (kCellWidth + kGap);
    const int y = kTitleHeight + (i / kColumns) * (kLabelHeight + kCellHeight + kGap);
    FillRect(board, x, y, kCellWidth, kLabelHeight, f.regular ? kLabelStrip : engine::PackRGBA(120, 30, 30, 255));
    DrawText(board, labelFont.get(), f.label, x + 4, y + 2, 235, 235, 235);
    Blit(board, f.cell, x, y + kLabelHeight);
  }
  std::error_code ec;
  fs::create_directories(impl_->boardDir, ec);
  const fs::path file = impl_->boardDir / (prefix + "-story.png");
  std::string pngError;
  if (!board.SavePng(file, pngError)) {
    if (ok) error = "cannot write " + file.string() + ": " + pngError;
    return false;
  }
  return ok;
}

}  // namespace autoplay
