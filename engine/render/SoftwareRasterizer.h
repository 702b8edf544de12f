#pragma once
// The software back end: rasterises frames into a Bitmap in memory (screenshots, tests, and window
// runs where there is no graphics device: the window's framebuffer is filled from it). Headless
// runs without a screenshot draw nothing.
//
// A pixel is covered when its centre lies inside a polygon (shared edges belong to exactly one
// side, so tiles meet without seams or double blending). Textures are sampled bilinearly within
// the command's texel region; blending is premultiplied "over" onto an opaque target. Bands of rows
// are shared out on the worker service (Workers::ParallelFor); each pixel still sees the commands
// in order, so the result does not depend on the thread count.
#include "engine/render/RenderDevice.h"
#include "engine/render/Texture.h"

namespace engine {

class SoftwareRasterizer : public RenderDevice {
 public:
  /// At most `threads` bands at once, the caller's included (0: as many as the worker service has);
  /// 1 renders on the calling thread only.
  explicit SoftwareRasterizer(int threads = 0);

  void Render(const Frame& frame) override;
  /// The last rendered frame (opaque).
  const Bitmap& image() const { return image_; }

 private:
  Bitmap image_;
  int threads_;
};

}  // namespace engine
