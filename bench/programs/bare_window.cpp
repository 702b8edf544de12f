// The floor for a window start: an SDL window presenting one cleared frame the way the game draws
// on this machine: through an SDL renderer where there is a graphics device, into the window's
// framebuffer where there is none (as engine/render/FrameSinks.cpp chooses, SDL_RENDER_DRIVER
// forcing the renderer). bench/startup_compare.py runs it side by side with the game (first_frame).
#include <SDL.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "first_frame_clock.h"

namespace {

bool HasGraphicsDevice() {
  std::error_code ec;
  for (auto it = std::filesystem::directory_iterator("/dev/dri", ec); !ec && it != std::filesystem::directory_iterator();
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.starts_with("renderD") || name.starts_with("card")) return true;
  }
  return std::filesystem::exists("/dev/nvidiactl", ec);
}

}  // namespace

int main() {
  const bool renderer = SDL_getenv("SDL_RENDER_DRIVER") || HasGraphicsDevice();
  if (!renderer) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720,
                                        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window) {
    std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
  }
  if (renderer) {
    SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!r) r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    SDL_SetRenderDrawColor(r, 40, 40, 60, 255);
    SDL_RenderClear(r);
    SDL_RenderPresent(r);
    PrintClock("first-frame");
    SDL_DestroyRenderer(r);
  } else {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface) {
      std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
      return 1;
    }
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 40, 40, 60));
    SDL_UpdateWindowSurface(window);
    PrintClock("first-frame");
  }
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
