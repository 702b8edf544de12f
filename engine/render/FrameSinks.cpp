#include "engine/render/FrameSinks.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>

#include "engine/io/Log.h"
#include "engine/render/RasterBudget.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/render/SdlRenderDevice.h"
#include "engine/render/Sprite.h"

namespace engine {

// ------------------------------------------------------------------ offscreen

OffscreenRenderer::OffscreenRenderer(int width, int height, int threads)
    : width_(width), height_(height), rasterizer_(threads) {}

const Bitmap& OffscreenRenderer::Render(World& world) {
  world.System<RenderSystem>().BuildFrame(width_, height_, frame_);
  rasterizer_.Render(frame_);
  return rasterizer_.image();
}

// ------------------------------------------------------------------ screenshot

ScreenshotFrameSink::ScreenshotFrameSink(std::filesystem::path file, double atSeconds)
    : file_(std::move(file)), at_(atSeconds) {}

void ScreenshotFrameSink::Present(World& world) {
  if (written_ || failed_) return;
  // Frame times are floats summed into a double: allow for the rounding of the last one.
  if (world.time().time + 1e-6 < at_) return;
  OffscreenRenderer offscreen(Screen::kReferenceWidth, Screen::kReferenceHeight);
  std::string error;
  if (offscreen.Render(world).SavePng(file_, error)) {
    written_ = true;
    Log::Info("screenshot written to " + file_.string());
  } else {
    failed_ = true;
    Log::Error("screenshot failed: " + error);
  }
  if (Application* app = Application::Current()) app->Quit();
}

// ------------------------------------------------------------------ window

namespace {

/// A GPU the GL drivers could use: a DRM node (Mesa's hardware drivers) or the proprietary
/// driver's device. Without one every GL driver is a CPU rasteriser.
bool HasGraphicsDevice() {
  std::error_code ec;
  for (auto it = std::filesystem::directory_iterator("/dev/dri", ec); !ec && it != std::filesystem::directory_iterator();
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.starts_with("renderD") || name.starts_with("card")) return true;
  }
  return std::filesystem::exists("/dev/nvidiactl", ec);
}

/// Copies an RGBA32 frame into a 32-bit window surface of the usual layouts (SDL converts others).
bool CopyToSurface(const Bitmap& image, SDL_Surface* surface) {
  const int w = image.width(), h = image.height();
  const Uint32 format = surface->format->format;
  // Packed pixels are little-endian words (r in the low byte); X11's usual layout is XRGB8888.
  const bool same = format == SDL_PIXELFORMAT_ABGR8888 || format == SDL_PIXELFORMAT_XBGR8888;
  const bool swapped = format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_XRGB8888;
  if (!same && !swapped)
    return SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGBA32, image.data(), w * 4, format, surface->pixels,
                             surface->pitch) == 0;
  for (int y = 0; y < h; ++y) {
    const uint32_t* src = image.data() + size_t(y) * size_t(w);
    auto* dst = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + size_t(y) * size_t(surface->pitch));
    if (same) {
      std::copy(src, src + w, dst);
      continue;
    }
    for (int x = 0; x < w; ++x) {
      const uint32_t p = src[x];
      dst[x] = (p & 0xFF00FF00u) | ((p & 0xFFu) << 16) | ((p >> 16) & 0xFFu);
    }
  }
  return true;
}

}  // namespace

WindowFrameSink::WindowFrameSink(SDL_Window* window, Backend backend) : window_(window) {
  if (!window_) {
    error_ = "no window";
    return;
  }
  if (backend == Backend::Auto)
    backend = SDL_GetHint(SDL_HINT_RENDER_DRIVER) || HasGraphicsDevice() ? Backend::Renderer : Backend::Rasterizer;
  if (backend == Backend::Rasterizer) OpenRasterizer();
  // A video driver without a framebuffer of its own (or a refused one) still has SDL's renderers.
  if (!rasterizer_) OpenRenderer();
  // New art then shows in its first frame without costing it, and art drawn larger sharpens over
  // a few frames instead of stalling one.
  if (ok()) {
    Sprites::SetRasterizeOnRead(true);
    RasterBudget::SetPerFrame(kResizeMillisecondsPerFrame);
  }
}

void WindowFrameSink::OpenRasterizer() {
  // Without this SDL would give the window a framebuffer through a GL renderer: the driver this
  // back end exists to leave unloaded.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!surface || surface->w <= 0 || surface->h <= 0 || surface->format->BytesPerPixel != 4) {
    error_ = std::string("cannot draw into the window's framebuffer: ") +
             (surface ? "no pixels or not 32 bits a pixel" : SDL_GetError());
    return;
  }
  rasterizer_ = std::make_unique<SoftwareRasterizer>();
  rendererName_ = "rasterizer";
  Screen::SetSize(surface->w, surface->h);
}

void WindowFrameSink::OpenRenderer() {
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) {
    error_ = std::string("cannot create a renderer for the window: ") + SDL_GetError();
    return;
  }
  error_.clear();
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer_, &info) == 0 && info.name) rendererName_ = info.name;
  device_ = std::make_unique<SdlRenderDevice>(renderer_);
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(renderer_, &w, &h) == 0) Screen::SetSize(w, h);
}

WindowFrameSink::~WindowFrameSink() {
  if (ok()) {
    Sprites::SetRasterizeOnRead(false);
    RasterBudget::SetPerFrame(-1);
  }
  device_.reset();  // its textures belong to the renderer
  if (renderer_) SDL_DestroyRenderer(renderer_);
}

void WindowFrameSink::Present(World& world) {
  if (rasterizer_) PresentRasterized(world);
  else if (renderer_) PresentRendered(world);
}

void WindowFrameSink::PresentRendered(World& world) {
  int pw = 0, ph = 0;
  if (SDL_GetRendererOutputSize(renderer_, &pw, &ph) != 0 || pw <= 0 || ph <= 0) return;
  // Screen coordinates are drawable pixels, as input reports them.
  Screen::SetSize(pw, ph);
  world.System<RenderSystem>().BuildFrame(pw, ph, frame_);
  device_->Render(frame_);
  if (captureRequested_) {
    captureRequested_ = false;
    capture_.Resize(pw, ph);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, capture_.data(), pw * 4) != 0) {
      Log::Error(std::string("cannot read the window back: ") + SDL_GetError());
      capture_.Resize(0, 0);
    }
  }
  SDL_RenderPresent(renderer_);
}

void WindowFrameSink::PresentRasterized(World& world) {
  // A resize invalidates the surface; asking again makes one of the new size.
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!surface || surface->w <= 0 || surface->h <= 0 || surface->format->BytesPerPixel != 4) return;
  const int w = surface->w, h = surface->h;
  Screen::SetSize(w, h);
  world.System<RenderSystem>().BuildFrame(w, h, frame_);
  rasterizer_->Render(frame_);
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
  const bool copied = CopyToSurface(rasterizer_->image(), surface);
  if (captureRequested_ && copied) {
    captureRequested_ = false;
    // Read from the window's own pixels, so a capture shows what the player sees.
    capture_.Resize(w, h);
    if (SDL_ConvertPixels(w, h, surface->format->format, surface->pixels, surface->pitch, SDL_PIXELFORMAT_RGBA32,
                          capture_.data(), w * 4) != 0) {
      Log::Error(std::string("cannot read the window back: ") + SDL_GetError());
      capture_.Resize(0, 0);
    }
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  if (!copied) {
    static bool reported = false;  // once, not every frame
    if (!reported) Log::Error(std::string("cannot draw into the window: ") + SDL_GetError());
    reported = true;
    return;
  }
  SDL_UpdateWindowSurface(window_);
}

// ------------------------------------------------------------------ installation

bool InstallFrameSink(Application& app, std::string& error) {
  const Options& o = app.options();
  if (!o.screenshotFile.empty()) {
    Screen::ResetSize();
    app.SetFrameSink(std::make_unique<ScreenshotFrameSink>(o.screenshotFile, o.screenshotAt));
    return true;
  }
  if (app.headless() || !app.window()) {
    Screen::ResetSize();
    app.SetFrameSink(std::make_unique<NullFrameSink>());
    return true;
  }
  auto sink = std::make_unique<WindowFrameSink>(app.window());
  if (!sink->ok()) {
    error = sink->error();
    return false;
  }
  if (sink->rendererName() == "rasterizer") Log::Info("rendering with the engine's rasterizer into the window's framebuffer");
  else Log::Info("rendering with SDL renderer '" + sink->rendererName() + "'");
  app.SetFrameSink(std::move(sink));
  return true;
}

int FrameSinkExitStatus(const Application& app) {
  if (auto* shot = dynamic_cast<ScreenshotFrameSink*>(app.frameSink())) {
    if (!shot->written()) {
      if (!shot->failed()) Log::Error("no screenshot: the run ended before game time " + std::to_string(app.options().screenshotAt));
      return 1;
    }
  }
  return 0;
}

}  // namespace engine
