/*
 * Keeps the window size in two process-wide atomics and derives the game area from them on each
 * call, so both coordinate conversions follow a resize.
 */
#include "engine/render/Screen.h"

#include <atomic>

namespace engine {

namespace {
std::atomic<int> gWidth{Screen::kReferenceWidth};
std::atomic<int> gHeight{Screen::kReferenceHeight};
}  // namespace

int Screen::width() { return gWidth.load(std::memory_order_relaxed); }
int Screen::height() { return gHeight.load(std::memory_order_relaxed); }

void Screen::SetSize(int w, int h) {
  // At least 1 pixel each way, so a 0 x 0 window still has a viewport to divide by.
  gWidth.store(w > 0 ? w : 1, std::memory_order_relaxed);
  gHeight.store(h > 0 ? h : 1, std::memory_order_relaxed);
}

void Screen::ResetSize() { SetSize(kReferenceWidth, kReferenceHeight); }

Rect Screen::viewport() { return ViewportFor(float(width()), float(height())); }

Rect Screen::ViewportFor(float w, float h) {
  if (w <= 0 || h <= 0) return {0, 0, 0, 0};
  // Full width is tried first: 2400 x 1080 gives vh = 1350, too tall, so vw becomes 1920 with
  // 240-pixel side bars.
  float vw = w, vh = w / kReferenceAspect;
  if (vh > h) {
    vh = h;
    vw = h * kReferenceAspect;
  }
  return {(w - vw) * 0.5f, (h - vh) * 0.5f, vw, vh};
}

Vec2 Screen::ScreenToCanvas(Vec2 s) {
  Rect v = viewport();
  if (v.width <= 0 || v.height <= 0) return {};
  return {(s.x - v.x) / v.width * kReferenceWidth, (s.y - v.y) / v.height * kReferenceHeight};
}

Vec2 Screen::CanvasToScreen(Vec2 c) {
  Rect v = viewport();
  return {v.x + c.x / kReferenceWidth * v.width, v.y + c.y / kReferenceHeight * v.height};
}

}  // namespace engine
