#include "engine/render/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <mutex>

namespace engine {

namespace {
uint8_t ToByte(float v) { return uint8_t(std::lround(Clamp01(v) * 255.0f)); }

uint32_t Premultiply(uint32_t p) {
  uint32_t a = p >> 24;
  if (a == 255) return p;
  if (a == 0) return 0;
  auto mul = [a](uint32_t c) { return (c * a + 127) / 255; };
  return mul(p & 0xFF) | (mul((p >> 8) & 0xFF) << 8) | (mul((p >> 16) & 0xFF) << 16) | (a << 24);
}

void EnsureImageLib() {
  static std::once_flag once;
  std::call_once(once, [] { IMG_Init(IMG_INIT_PNG); });
}
}  // namespace

uint32_t PackColor(Color c) { return PackRGBA(ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)); }

Color UnpackColor(uint32_t p) {
  return {float(p & 0xFF) / 255.0f, float((p >> 8) & 0xFF) / 255.0f, float((p >> 16) & 0xFF) / 255.0f,
          float(p >> 24) / 255.0f};
}

Texture::Texture(int width, int height, std::vector<uint32_t> pixels, std::string name)
    : width_(width), height_(height), name_(std::move(name)), pixels_(std::move(pixels)) {
  static std::atomic<uint64_t> next{1};
  id_ = next.fetch_add(1);
  uniform_ = !pixels_.empty() && std::all_of(pixels_.begin(), pixels_.end(), [&](uint32_t p) { return p == pixels_[0]; });
}

std::shared_ptr<Texture> Texture::FromPremultiplied(int width, int height, std::vector<uint32_t> pixels,
                                                    std::string name) {
  if (width <= 0 || height <= 0 || pixels.size() != size_t(width) * size_t(height)) return nullptr;
  return std::shared_ptr<Texture>(new Texture(width, height, std::move(pixels), std::move(name)));
}

std::shared_ptr<Texture> Texture::FromStraight(int width, int height, const uint32_t* pixels, std::string name) {
  if (width <= 0 || height <= 0 || !pixels) return nullptr;
  std::vector<uint32_t> px(size_t(width) * size_t(height));
  for (size_t i = 0; i < px.size(); ++i) px[i] = Premultiply(pixels[i]);
  return FromPremultiplied(width, height, std::move(px), std::move(name));
}

std::shared_ptr<Texture> Texture::FromSurface(SDL_Surface* surface, std::string name) {
  if (!surface) return nullptr;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
  if (!rgba) return nullptr;
  std::vector<uint32_t> px(size_t(rgba->w) * size_t(rgba->h));
  SDL_LockSurface(rgba);
  for (int y = 0; y < rgba->h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch);
    for (int x = 0; x < rgba->w; ++x) px[size_t(y) * size_t(rgba->w) + size_t(x)] = Premultiply(row[x]);
  }
  SDL_UnlockSurface(rgba);
  int w = rgba->w, h = rgba->h;
  SDL_FreeSurface(rgba);
  return FromPremultiplied(w, h, std::move(px), std::move(name));
}

std::shared_ptr<Texture> Texture::Load(const std::filesystem::path& file, std::string& error) {
  EnsureImageLib();
  SDL_Surface* s = IMG_Load(file.string().c_str());
  if (!s) {
    error = "cannot load image '" + file.string() + "': " + IMG_GetError();
    return nullptr;
  }
  auto t = FromSurface(s, file.filename().string());
  SDL_FreeSurface(s);
  if (!t) error = "cannot convert image '" + file.string() + "': " + SDL_GetError();
  return t;
}

const std::shared_ptr<const Texture>& Texture::White() {
  static const std::shared_ptr<const Texture> white =
      FromPremultiplied(4, 4, std::vector<uint32_t>(16, PackRGBA(255, 255, 255, 255)), "White");
  return white;
}

// ------------------------------------------------------------------ Bitmap

Bitmap::Bitmap(int width, int height, uint32_t fill) {
  Resize(width, height);
  Fill(fill);
}

void Bitmap::Resize(int width, int height) {
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  pixels_.resize(size_t(width_) * size_t(height_));
}

void Bitmap::Fill(uint32_t pixel) { std::fill(pixels_.begin(), pixels_.end(), pixel); }

bool Bitmap::SavePng(const std::filesystem::path& file, std::string& error) const {
  if (width_ <= 0 || height_ <= 0) {
    error = "empty image";
    return false;
  }
  EnsureImageLib();
  // SDL only reads the pixels here; the cast does not lead to a write.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(pixels_.data()), width_, height_, 32,
                                                      width_ * 4, SDL_PIXELFORMAT_RGBA32);
  if (!s) {
    error = std::string("cannot wrap the image: ") + SDL_GetError();
    return false;
  }
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  int rc = IMG_SavePNG(s, file.string().c_str());
  SDL_FreeSurface(s);
  if (rc != 0) {
    error = "cannot write '" + file.string() + "': " + IMG_GetError();
    return false;
  }
  return true;
}

}  // namespace engine
