#pragma once
// Pixel images: textures that sprites, text and particles sample, and the bitmaps that the
// software back end renders into.
//
// Pixels are 32-bit RGBA with the bytes in the order r, g, b, a (SDL_PIXELFORMAT_RGBA32), rows
// from the top. Texture pixels are stored with premultiplied alpha so that filtering never bleeds
// the colour of transparent texels into edges. Textures are immutable once made; the back ends
// upload them on first use and drop their copy when the last shared_ptr goes.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

struct SDL_Surface;

namespace engine {

/// One packed RGBA32 pixel.
constexpr uint32_t PackRGBA(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  return uint32_t(r) | (uint32_t(g) << 8) | (uint32_t(b) << 16) | (uint32_t(a) << 24);
}
/// A colour (0..1 channels, straight alpha) as a packed pixel, rounded and clamped.
uint32_t PackColor(Color c);
/// A packed pixel back as a 0..1 colour.
Color UnpackColor(uint32_t pixel);

class Texture : public std::enable_shared_from_this<Texture> {
 public:
  /// `pixels` are premultiplied (no channel above its alpha), width * height of them.
  static std::shared_ptr<Texture> FromPremultiplied(int width, int height, std::vector<uint32_t> pixels,
                                                    std::string name = {});
  /// `pixels` have straight alpha (as PNG files and most tools produce them).
  static std::shared_ptr<Texture> FromStraight(int width, int height, const uint32_t* pixels, std::string name = {});
  /// Copies any SDL surface (for example text from SDL2_ttf); straight alpha is assumed.
  static std::shared_ptr<Texture> FromSurface(SDL_Surface* surface, std::string name = {});
  /// Loads a PNG file (any colour type) through libpng; nullptr with `error` filled on failure.
  static std::shared_ptr<Texture> Load(const std::filesystem::path& file, std::string& error);
  /// A small opaque white texture (solid quads, tinting).
  static const std::shared_ptr<const Texture>& White();
  /// Textures alive in the process (diagnostics: a count that only grows is a leak).
  static long long liveCount();
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  /// Unique in the run; back ends key their uploaded copies by it.
  uint64_t id() const { return id_; }
  const std::string& name() const { return name_; }
  const uint32_t* pixels() const { return pixels_.data(); }
  /// True when every texel is the same (the white texture, flat panels): such quads draw as fills.
  bool uniform() const { return uniform_; }
  uint32_t At(int x, int y) const { return pixels_[size_t(y) * size_t(width_) + size_t(x)]; }

 private:
  Texture(int width, int height, std::vector<uint32_t> pixels, std::string name);
  int width_;
  int height_;
  uint64_t id_;
  std::string name_;
  std::vector<uint32_t> pixels_;
  bool uniform_ = false;
};

/// An opaque frame (or any straight-alpha image) in memory.
class Bitmap {
 public:
  Bitmap() = default;
  Bitmap(int width, int height, uint32_t fill = PackRGBA(0, 0, 0, 255));
  int width() const { return width_; }
  int height() const { return height_; }
  /// (0, 0) is the top-left pixel.
  uint32_t At(int x, int y) const { return pixels_[size_t(y) * size_t(width_) + size_t(x)]; }
  Color ColorAt(int x, int y) const { return UnpackColor(At(x, y)); }
  uint32_t* data() { return pixels_.data(); }
  const uint32_t* data() const { return pixels_.data(); }
  void Resize(int width, int height);
  void Fill(uint32_t pixel);
  /// Writes an RGBA PNG, favouring speed over size (screenshots); false with `error` filled on failure.
  bool SavePng(const std::filesystem::path& file, std::string& error) const;

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<uint32_t> pixels_;
};

}  // namespace engine
