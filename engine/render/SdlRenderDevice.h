#pragma once
// The SDL back end: draws frames with an SDL_Renderer (the window's, accelerated where available,
// or SDL's software renderer on a surface). Consecutive commands with the same texture and clip go
// out as one geometry batch.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <SDL.h>

#include "engine/render/RenderDevice.h"

namespace engine {

class Texture;

class SdlRenderDevice : public RenderDevice {
 public:
  /// Draws through `renderer`, which the caller owns and keeps alive longer than this device.
  explicit SdlRenderDevice(SDL_Renderer* renderer);
  ~SdlRenderDevice() override;
  SdlRenderDevice(const SdlRenderDevice&) = delete;
  SdlRenderDevice& operator=(const SdlRenderDevice&) = delete;

  /// Clears and draws the frame; presenting is the caller's business.
  void Render(const Frame& frame) override;
  /// Textures currently uploaded.
  size_t cachedTextureCount() const { return cache_.size(); }

 private:
  struct Entry {
    std::weak_ptr<const Texture> source;
    SDL_Texture* texture = nullptr;
    bool premultiplied = false;
  };
  const Entry* Upload(const Texture& texture);
  void Flush(SDL_Texture* texture, const DeviceRect& clip);
  void Sweep();
  SDL_Renderer* renderer_;
  SDL_BlendMode premultipliedBlend_;
  std::unordered_map<uint64_t, Entry> cache_;
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
  DeviceRect lastClip_{-1, -1, -1, -1};
  int frames_ = 0;
};

}  // namespace engine
