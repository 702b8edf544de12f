#pragma once
// The application's frame sinks: the window, a one-off screenshot, and nothing at all; plus an
// offscreen renderer for tests and tools. Game code never sees which one runs.
#include <filesystem>
#include <memory>
#include <string>

#include "engine/app/Application.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/SoftwareRasterizer.h"

struct SDL_Renderer;
struct SDL_Window;

namespace engine {

class SdlRenderDevice;

/// Renders a world into an image in memory through the main camera.
class OffscreenRenderer {
 public:
  explicit OffscreenRenderer(int width = 1920, int height = 1080, int threads = 0);
  /// Builds and rasterises the current state of `world` (it is not stepped).
  const Bitmap& Render(World& world);
  const Bitmap& image() const { return rasterizer_.image(); }
  /// The frame built by the last Render.
  const Frame& frame() const { return frame_; }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  int width_, height_;
  Frame frame_;
  SoftwareRasterizer rasterizer_;
};

/// Headless: draws nothing and costs nothing.
class NullFrameSink : public FrameSink {
 public:
  void Present(World&) override {}
};

/// Waits for game time `atSeconds`, renders that frame offscreen at 1920 x 1080 into a PNG file,
/// then asks the application to quit.
class ScreenshotFrameSink : public FrameSink {
 public:
  ScreenshotFrameSink(std::filesystem::path file, double atSeconds);
  void Present(World& world) override;
  bool written() const { return written_; }
  bool failed() const { return failed_; }

 private:
  std::filesystem::path file_;
  double at_;
  bool written_ = false;
  bool failed_ = false;
};

/// Presents every frame to a window, letterboxed to the reference aspect, and keeps Screen's size
/// equal to the window's drawable size. On a machine with a graphics device it draws through an SDL
/// renderer (accelerated, SDL's software one as a fallback). Without one, a GL driver would
/// rasterise on the CPU too, at the cost of tens of megabytes of shader compiler: the engine's own
/// rasteriser draws into the window's framebuffer instead, pixel for pixel as a screenshot of that size.
class WindowFrameSink : public FrameSink {
 public:
  enum class Backend {
    Auto,        // the renderer with a graphics device (or when SDL_HINT_RENDER_DRIVER names one), else the rasteriser
    Renderer,    // an SDL renderer
    Rasterizer,  // SoftwareRasterizer into the window surface
  };
  /// Re-rasterising for new sizes a window frame may do (RasterBudget), in milliseconds.
  static constexpr float kResizeMillisecondsPerFrame = 4;
  explicit WindowFrameSink(SDL_Window* window, Backend backend = Backend::Auto);
  ~WindowFrameSink() override;
  /// False when the window cannot be drawn to (see error()).
  bool ok() const { return renderer_ != nullptr || rasterizer_ != nullptr; }
  const std::string& error() const { return error_; }
  /// The SDL renderer's name ("opengl", "software", ...), or "rasterizer".
  const std::string& rendererName() const { return rendererName_; }
  void Present(World& world) override;
  /// The next Present also reads the drawn frame back from the window into capture() before
  /// showing it.
  void RequestCapture() { captureRequested_ = true; }
  const Bitmap& capture() const { return capture_; }

 private:
  void OpenRenderer();
  void OpenRasterizer();
  void PresentRendered(World& world);
  void PresentRasterized(World& world);
  SDL_Window* window_;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<SdlRenderDevice> device_;
  std::unique_ptr<SoftwareRasterizer> rasterizer_;
  Frame frame_;
  Bitmap capture_;
  bool captureRequested_ = false;
  std::string error_;
  std::string rendererName_;
};

/// Installs the sink that fits the options: a screenshot with --screenshot, nothing when headless,
/// else the window. Returns false (with `error`) when the window cannot be drawn to.
bool InstallFrameSink(Application& app, std::string& error);
/// The exit status the render layer asks for after Run: 1 when a requested screenshot was not
/// written, else 0.
int FrameSinkExitStatus(const Application& app);

}  // namespace engine
