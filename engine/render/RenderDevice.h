#pragma once
// One frame as the back ends receive it, and the interface they implement.
#include "engine/core/Math.h"
#include "engine/render/DrawList.h"

namespace engine {

struct Frame {
  /// Commands in device pixels, in drawing order.
  DrawList list;
  /// The letterboxed game area (outside it the target is black).
  DeviceRect viewport;
  /// The main camera's background, filling the game area before any command.
  Color background = Color::Black();
};

/// Turns frames into pixels: the SDL window renderer or the software rasteriser.
class RenderDevice {
 public:
  virtual ~RenderDevice() = default;
  virtual void Render(const Frame& frame) = 0;
};

}  // namespace engine
