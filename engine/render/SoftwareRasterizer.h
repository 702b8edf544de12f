#pragma once
// The software back end: rasterises frames into a Bitmap in memory (screenshots, tests, and any
// run without a display).
//
// A pixel is covered when its centre lies inside a polygon (shared edges belong to exactly one
// side, so tiles meet without seams or double blending). Textures are sampled bilinearly within
// the command's texel region; blending is premultiplied "over" onto an opaque target. Rows are
// shared out among a few worker threads; each pixel still sees the commands in order, so the
// result does not depend on the thread count.
#include <memory>

#include "engine/render/RenderDevice.h"
#include "engine/render/Texture.h"

namespace engine {

class SoftwareRasterizer : public RenderDevice {
 public:
  /// `threads` 0 picks from the machine (at most 8); 1 renders on the calling thread only.
  explicit SoftwareRasterizer(int threads = 0);
  ~SoftwareRasterizer() override;

  void Render(const Frame& frame) override;
  /// The last rendered frame (opaque).
  const Bitmap& image() const { return image_; }

 private:
  struct Pool;
  Bitmap image_;
  int threads_;
  std::unique_ptr<Pool> pool_;
};

}  // namespace engine
