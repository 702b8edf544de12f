#include "engine/render/FrameSinks.h"

#include <SDL.h>

#include "engine/io/Log.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/render/SdlRenderDevice.h"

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

WindowFrameSink::WindowFrameSink(SDL_Window* window) : window_(window) {
  if (!window_) {
    error_ = "no window";
    return;
  }
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) {
    error_ = std::string("cannot create a renderer for the window: ") + SDL_GetError();
    return;
  }
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer_, &info) == 0 && info.name) rendererName_ = info.name;
  device_ = std::make_unique<SdlRenderDevice>(renderer_);
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(renderer_, &w, &h) == 0) Screen::SetSize(w, h);
}

WindowFrameSink::~WindowFrameSink() {
  device_.reset();  // its textures belong to the renderer
  if (renderer_) SDL_DestroyRenderer(renderer_);
}

void WindowFrameSink::Present(World& world) {
  if (!renderer_) return;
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
  Log::Info("rendering with SDL renderer '" + sink->rendererName() + "'");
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
