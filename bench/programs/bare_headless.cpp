// The floor for a headless start: SDL on its dummy video driver, one Box2D step and one TTF font,
// nothing else. bench/startup_compare.py runs it side by side with the game (first_frame --headless).
#include <SDL.h>
#include <SDL_ttf.h>
#include <box2d/box2d.h>

#include <cstdio>

#include "first_frame_clock.h"

int main(int argc, char** argv) {
  const char* font = argc > 1 ? argv[1] : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "bare_headless: %s\n", SDL_GetError());
    return 1;
  }
  b2World world(b2Vec2(0, -9.8f));
  b2BodyDef def;
  def.type = b2_dynamicBody;
  b2Body* body = world.CreateBody(&def);
  b2CircleShape circle;
  circle.m_radius = 0.5f;
  body->CreateFixture(&circle, 1.0f);
  world.Step(1.0f / 60.0f, 8, 3);
  if (TTF_Init() != 0 || !TTF_OpenFont(font, 24)) {
    std::fprintf(stderr, "bare_headless: %s\n", TTF_GetError());
    return 1;
  }
  PrintClock("first-frame");
  TTF_Quit();
  SDL_Quit();
  return 0;
}
