#pragma once
// The screen the game is shown on, and the letterboxed game area inside it.
//
// Screen coordinates are the window's drawable pixels with the origin at the bottom-left corner
// and y up (touch and mouse positions use them). The game keeps the aspect of its reference resolution
// (1920 x 1080, landscape): a window of another shape shows the game area centred, with black
// bars on the sides or at the top and bottom. Headless runs use a virtual 1920 x 1080 screen.
#include "engine/core/Math.h"

namespace engine {

class Screen {
 public:
  static constexpr int kReferenceWidth = 1920;
  static constexpr int kReferenceHeight = 1080;
  static constexpr float kReferenceAspect = float(kReferenceWidth) / float(kReferenceHeight);

  /// Size of the window's drawable in screen pixels.
  static int width();
  static int height();
  /// Set by the window back end when the window changes size (and by tests).
  static void SetSize(int width, int height);
  /// Back to the headless 1920 x 1080.
  static void ResetSize();

  /// The game area in screen pixels for the current size (origin bottom-left).
  static Rect viewport();
  /// The largest rectangle of the reference aspect centred in a `width` x `height` area.
  static Rect ViewportFor(float width, float height);

  /// Screen pixels <-> canvas units (the reference resolution laid over the game area; origin
  /// bottom-left, y up). UI canvases in screen space are laid out in canvas units.
  static Vec2 ScreenToCanvas(Vec2 screen);
  static Vec2 CanvasToScreen(Vec2 canvas);
};

}  // namespace engine
