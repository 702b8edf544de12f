#include "engine/app/Application.h"

#include <SDL.h>

#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/input/Input.h"
#include "engine/io/Log.h"
#include "engine/io/Preferences.h"

namespace engine {

namespace {
// Every live application in the order made; each leaves the list when it ends, in whatever order.
std::vector<Application*>& LiveApps() {
  static std::vector<Application*> apps;
  return apps;
}
}  // namespace

Application::Application(Options options)
    : options_(std::move(options)),
      // Headless runs repeat frame for frame: every job is done when it is asked for.
      workers_(std::make_unique<Workers>(Workers::MachineThreads(), options_.headless)),
      useWorkers_(std::in_place, *workers_) {
  LiveApps().push_back(this);
  world_ = std::make_unique<World>();
  if (options_.headless) clock_ = std::make_unique<SimulatedFrameClock>(options_.frameSeconds);
  else clock_ = std::make_unique<RealFrameClock>();
  AddEventHandler([this](const SDL_Event& e) { world_->System<InputSystem>().HandleEvent(e); });
}

Application::~Application() {
  world_.reset();
  startupSaves_.reset();  // a run that never stepped still writes what start-up changed
  if (audioDevice_) Audio::Shutdown();  // after the world: its sources stop their voices first
  sink_.reset();
  if (window_) SDL_DestroyWindow(window_);
  if (sdlVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  std::erase(LiveApps(), this);
  useWorkers_.reset();
  workers_.reset();  // the last folder flushes and freed descriptions finish here
}

Application* Application::Current() { return LiveApps().empty() ? nullptr : LiveApps().back(); }

bool Application::Init(std::string& error) {
  if (options_.headless) return true;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("cannot open a window (") + SDL_GetError() +
            "). Is a display available? Run with --headless to play without a window.";
    return false;
  }
  sdlVideo_ = true;
  window_ = SDL_CreateWindow("storybet", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) {
    error = std::string("cannot create the window (") + SDL_GetError() + "). Run with --headless to play without a window.";
    return false;
  }
  // The game never lets the screen sleep while it runs.
  SDL_DisableScreenSaver();
  // Without a sound device the game still runs, silently, on the null back end.
  audioDevice_ = Audio::OpenDevice();
  return true;
}

void Application::AddEventHandler(std::function<void(const SDL_Event&)> handler) {
  eventHandlers_.push_back(std::move(handler));
}

void Application::SetFrameSink(std::unique_ptr<FrameSink> sink) { sink_ = std::move(sink); }

void Application::AddFrameCallback(std::function<void()> callback) { frameCallbacks_.push_back(std::move(callback)); }

void Application::PumpEvents() {
  if (!sdlVideo_) return;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT) quitRequested_ = true;
    if (e.type == SDL_WINDOWEVENT) {
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) world_->BroadcastFocus(true);
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        world_->BroadcastFocus(false);
        DeferredSaves::Flush();  // the player may not come back
      }
    }
    for (auto& h : eventHandlers_) h(e);
  }
}

void Application::Frame() {
  {
    DeferredSaves::Scope saves;
    PumpEvents();
    world_->Step(clock_->NextFrame());
    for (auto& cb : frameCallbacks_) cb();
    if (sink_) sink_->Present(*world_);
  }
  startupSaves_.reset();
  if (window_) PaceFrame();
}

int Application::Run() {
  long long frames = 0;
  while (!quitRequested_) {
    if (options_.frames >= 0 && frames >= options_.frames) break;
    Frame();
    ++frames;
  }
  {
    // The quit hooks, the destruction hooks and the final save write each file once.
    DeferredSaves::Scope saves;
    world_->BroadcastQuit();
    world_.reset();  // every destruction hook runs here, in an orderly way
    // What the hooks wrote (and anything set but not yet saved) reaches the disk.
    Preferences::Save();
  }
  startupSaves_.reset();
  return exitStatus_;
}

}  // namespace engine

// ---------------------------------------------------------------- quit and frame pacing

namespace engine {

namespace {
int& TargetFrameRate() {
  static int fps = -1;
  return fps;
}
}  // namespace

void Application::RequestQuit() {
  if (Application* app = Current()) app->Quit();
}

void Application::SetTargetFrameRate(int fps) { TargetFrameRate() = fps > 0 ? fps : -1; }

int Application::targetFrameRate() { return TargetFrameRate(); }

void Application::PaceFrame() {
  int fps = TargetFrameRate();
  if (fps <= 0) {
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(window_);
    fps = display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate : 60;
  }
  const Uint64 freq = SDL_GetPerformanceFrequency();
  const Uint64 period = freq / static_cast<Uint64>(fps);
  const Uint64 now = SDL_GetPerformanceCounter();
  const Uint64 due = lastFrameTicks_ + period;
  // Fixed due times keep the average rate exact despite millisecond sleeps; a frame later than a
  // whole period starts the schedule afresh instead of rushing to catch up.
  if (lastFrameTicks_ == 0 || now >= due + period) {
    lastFrameTicks_ = now;
    return;
  }
  if (now < due) SDL_Delay(static_cast<Uint32>((due - now) * 1000 / freq));
  lastFrameTicks_ = due;
}

}  // namespace engine
