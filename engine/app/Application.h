#pragma once
// The application loop: a window on the real clock, or headless on a simulated clock.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/Options.h"
#include "engine/core/Workers.h"
#include "engine/core/World.h"
#include "engine/io/DeferredSaves.h"
#include "engine/time/Clock.h"

union SDL_Event;
struct SDL_Window;

namespace engine {

/// Draws a world; the window, offscreen (PNG) and null back ends implement it.
class FrameSink {
 public:
  virtual ~FrameSink() = default;
  virtual void Present(World& world) = 0;
};

class Application {
 public:
  explicit Application(Options options);
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  /// The most recently made application that still lives, if any (they may end in any order).
  static Application* Current();

  const Options& options() const { return options_; }
  World& world() { return *world_; }
  bool headless() const { return options_.headless; }
  SDL_Window* window() const { return window_; }
  /// The worker service, Workers::Current() while this application lives: inline in headless runs.
  Workers& workers() { return *workers_; }

  /// Opens the window (unless headless). Returns false with a message when no display is usable.
  bool Init(std::string& error);
  /// Runs frames until quit is asked, the window closes or --frames is reached; then an orderly
  /// quit: OnApplicationQuit to every component and the world's destruction hooks.
  int Run();
  /// Runs exactly one frame (tests drive the loop with it). The saves asked for during the frame
  /// are written once at its end; those of start-up (from construction on) at the end of the first.
  void Frame();
  /// Asks the loop to end after the current frame; Run() then returns `status` (the first non-zero
  /// status asked for wins).
  void Quit(int status = 0) {
    quitRequested_ = true;
    if (exitStatus_ == 0) exitStatus_ = status;
  }
  /// Quit() on the running application, if any (for game code with no application at hand).
  static void RequestQuit();
  /// Frames per second the window loop is held to (-1, the default: the display's refresh rate).
  /// Headless runs ignore it.
  static void SetTargetFrameRate(int fps);
  static int targetFrameRate();
  bool quitRequested() const { return quitRequested_; }

  /// Receives every window event before the frame runs (input, focus).
  void AddEventHandler(std::function<void(const SDL_Event&)> handler);
  void SetFrameSink(std::unique_ptr<FrameSink> sink);
  FrameSink* frameSink() const { return sink_.get(); }
  /// Called once per frame after the world stepped and before it is presented.
  void AddFrameCallback(std::function<void()> callback);

 private:
  void PumpEvents();
  void PaceFrame();
  Options options_;
  // Made first and ended last: every job of the world's loads and saves finishes before it goes.
  std::unique_ptr<Workers> workers_;
  std::optional<Workers::Use> useWorkers_;
  std::unique_ptr<World> world_;
  std::unique_ptr<FrameClock> clock_;
  std::unique_ptr<FrameSink> sink_;
  std::vector<std::function<void(const SDL_Event&)>> eventHandlers_;
  std::vector<std::function<void()>> frameCallbacks_;
  SDL_Window* window_ = nullptr;
  bool sdlVideo_ = false;
  bool quitRequested_ = false;
  int exitStatus_ = 0;
  bool audioDevice_ = false;            // this application opened the sound device
  unsigned long long lastFrameTicks_ = 0;  // performance counter when the last paced frame was due
  std::optional<DeferredSaves::Scope> startupSaves_{std::in_place};
};

}  // namespace engine
