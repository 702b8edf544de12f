/*
 * Turns pixels from memory, SDL surfaces and PNG files into immutable textures, and writes bitmaps
 * out as PNG. The straight-alpha sources are premultiplied first and then meet in one factory,
 * which checks the dimensions before a texture is built. Construction assigns the id, counts the
 * live object and detects a single-colour image. Saving runs libpng behind a jump-based error
 * path, whose message comes back to the caller as text.
 */
#include "engine/render/Texture.h"

#include <SDL.h>
#include <png.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace engine {

namespace {
// Clamping first keeps the rounded result within a byte; 0.5 becomes 127.5 and rounds to 128.
uint8_t ToByte(float v) { return uint8_t(std::lround(Clamp01(v) * 255.0f)); }

uint32_t Premultiply(uint32_t p) {
  uint32_t a = p >> 24;
  if (a == 255) return p;
  if (a == 0) return 0;
  // Adding 127 rounds to nearest: channel 201 at alpha 128 gives 25855 / 255 = 101, where plain
  // division would give 100. A channel of 255 yields exactly the alpha, so no result exceeds it.
  auto mul = [a](uint32_t c) { return (c * a + 127) / 255; };
  return mul(p & 0xFF) | (mul((p >> 8) & 0xFF) << 8) | (mul((p >> 16) & 0xFF) << 16) | (a << 24);
}

// libpng reports errors by a long jump back to the setjmp of the writer: the message is kept here.
struct PngWriteState {
  std::jmp_buf jump;
  char message[256] = {};
};

void PngWriteError(png_structp png, png_const_charp message) {
  auto* state = static_cast<PngWriteState*>(png_get_error_ptr(png));
  std::snprintf(state->message, sizeof state->message, "%s", message ? message : "libpng error");
  // libpng requires that its error handler never return, so the text is copied before jumping.
  std::longjmp(state->jump, 1);
}

void PngWriteWarning(png_structp, png_const_charp) {}

// Only trivially destructible objects live in this function, so the long jump skips nothing.
// Frames are written for speed rather than size: zlib level 1 and one fixed row filter, instead of
// trying every filter on every row at the default level.
bool WritePng(std::FILE* out, int width, int height, const uint32_t* pixels, PngWriteState& state) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &state, PngWriteError, PngWriteWarning);
  if (!png) {
    std::snprintf(state.message, sizeof state.message, "out of memory");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  // setjmp yields 0 when first called and 1 after PngWriteError jumps back, so this branch also
  // cleans up for every later libpng failure. Both pointers are set before it and not changed
  // until the final destroy, which keeps their values valid after the jump.
  if (!info || setjmp(state.jump)) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    if (!state.message[0]) std::snprintf(state.message, sizeof state.message, "out of memory");
    return false;
  }
  png_init_io(png, out);
  png_set_compression_level(png, 1);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
  png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y)
    png_write_row(png, reinterpret_cast<png_const_bytep>(pixels + size_t(y) * size_t(width)));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}
}  // namespace

uint32_t PackColor(Color c) { return PackRGBA(ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)); }

Color UnpackColor(uint32_t p) {
  return {float(p & 0xFF) / 255.0f, float((p >> 8) & 0xFF) / 255.0f, float((p >> 16) & 0xFF) / 255.0f,
          float(p >> 24) / 255.0f};
}

namespace {
std::atomic<long long> liveTextures{0};
}  // namespace

Texture::Texture(int width, int height, std::vector<uint32_t> pixels, std::string name)
    : width_(width), height_(height), name_(std::move(name)), pixels_(std::move(pixels)) {
  // Ids start at 1 and are never reused, so a new texture cannot be mistaken for a destroyed one,
  // even if it gets the same address.
  static std::atomic<uint64_t> next{1};
  id_ = next.fetch_add(1);
  liveTextures.fetch_add(1, std::memory_order_relaxed);
  // Reads the member, since the parameter has already been moved from. An empty image is not
  // uniform.
  uniform_ = !pixels_.empty() && std::all_of(pixels_.begin(), pixels_.end(), [&](uint32_t p) { return p == pixels_[0]; });
}

Texture::~Texture() { liveTextures.fetch_sub(1, std::memory_order_relaxed); }

long long Texture::liveCount() { return liveTextures.load(std::memory_order_relaxed); }

std::shared_ptr<Texture> Texture::FromPremultiplied(int width, int height, std::vector<uint32_t> pixels,
                                                    std::string name) {
  // Widening before multiplying keeps large dimensions from overflowing int.
  if (width <= 0 || height <= 0 || pixels.size() != size_t(width) * size_t(height)) return nullptr;
  return std::shared_ptr<Texture>(new Texture(width, height, std::move(pixels), std::move(name)));
}

std::shared_ptr<Texture> Texture::FromStraight(int width, int height, const uint32_t* pixels, std::string name) {
  if (width <= 0 || height <= 0 || !pixels) return nullptr;
  std::vector<uint32_t> px(size_t(width) * size_t(height));
  // The length of the source cannot be checked here; the caller must supply width * height
  // readable pixels.
  for (size_t i = 0; i < px.size(); ++i) px[i] = Premultiply(pixels[i]);
  return FromPremultiplied(width, height, std::move(px), std::move(name));
}

std::shared_ptr<Texture> Texture::FromSurface(SDL_Surface* surface, std::string name) {
  if (!surface) return nullptr;
  // The conversion makes a separate surface, freed below; the caller keeps ownership of the one
  // passed in.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
  if (!rgba) return nullptr;
  std::vector<uint32_t> px(size_t(rgba->w) * size_t(rgba->h));
  SDL_LockSurface(rgba);
  for (int y = 0; y < rgba->h; ++y) {
    // Pitch is in bytes and may include padding after the last pixel, so each row start is
    // computed from it rather than from the width.
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch);
    for (int x = 0; x < rgba->w; ++x) px[size_t(y) * size_t(rgba->w) + size_t(x)] = Premultiply(row[x]);
  }
  SDL_UnlockSurface(rgba);
  int w = rgba->w, h = rgba->h;
  SDL_FreeSurface(rgba);
  return FromPremultiplied(w, h, std::move(px), std::move(name));
}

std::shared_ptr<Texture> Texture::Load(const std::filesystem::path& file, std::string& error) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, file.string().c_str())) {
    error = "cannot load image '" + file.string() + "': " + image.message;
    png_image_free(&image);
    return nullptr;
  }
  image.format = PNG_FORMAT_RGBA;  // RGBA32's byte order
  // Checked before the buffer is allocated: at the 16384 limit on both sides it already takes 1
  // GiB.
  if (image.width == 0 || image.height == 0 || image.width > 16384 || image.height > 16384) {
    error = "cannot load image '" + file.string() + "': unsupported size";
    png_image_free(&image);
    return nullptr;
  }
  std::vector<uint32_t> px(size_t(image.width) * size_t(image.height));
  if (!png_image_finish_read(&image, nullptr, px.data(), 0, nullptr)) {
    error = "cannot load image '" + file.string() + "': " + image.message;
    png_image_free(&image);
    return nullptr;
  }
  for (uint32_t& p : px) p = Premultiply(p);
  return FromPremultiplied(int(image.width), int(image.height), std::move(px), file.filename().string());
}

const std::shared_ptr<const Texture>& Texture::White() {
  // Built on the first call and held until the program exits, so from then on it is included in
  // liveCount().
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
  // Existing pixels keep their linear index, not their position: going from 4 x 2 to 2 x 4 moves
  // pixel (0, 1) to (0, 2). Added pixels are zero, so call Fill when the old content should not
  // show.
  pixels_.resize(size_t(width_) * size_t(height_));
}

void Bitmap::Fill(uint32_t pixel) { std::fill(pixels_.begin(), pixels_.end(), pixel); }

bool Bitmap::SavePng(const std::filesystem::path& file, std::string& error) const {
  if (width_ <= 0 || height_ <= 0) {
    error = "empty image";
    return false;
  }
  std::error_code ec;
  // A failure here is not reported by itself; it surfaces when the file cannot be opened.
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  std::FILE* out = std::fopen(file.string().c_str(), "wb");
  if (!out) {
    error = "cannot write '" + file.string() + "': " + std::strerror(errno);
    return false;
  }
  PngWriteState state;
  bool ok = WritePng(out, width_, height_, pixels_.data(), state);
  // Closing comes first in the expression so that it happens even after a failed write. It also
  // flushes buffered data, so a full disk may only show up here.
  ok = std::fclose(out) == 0 && ok;
  if (!ok) {
    error = "cannot write '" + file.string() + "': " + (state.message[0] ? state.message : std::strerror(errno));
    // Removes the partial file, so a failed save does not leave a truncated image behind.
    std::filesystem::remove(file, ec);
    return false;
  }
  return true;
}

}  // namespace engine
