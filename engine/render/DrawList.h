#pragma once
// The drawing layer: what renderers (sprites, lines, particles, skeletons, UI canvases) emit and
// what the back ends (SDL window, software image) consume.
//
// A renderer draws into a DrawList in its *space*: world units (y up) for world renderers, or
// canvas units (the 1920 x 1080 reference resolution over the game area, origin bottom-left, y up)
// for screen-space UI. The list maps everything to device pixels as it is added, so the back ends
// only see device-space convex polygons, each textured (affine texel mapping) or of one solid
// colour, with a clip rectangle. Commands draw in the order they were added; nothing is rasterised
// while a frame is built (textures are made once, beforehand).
//
// Textures are referenced by pointer; the list keeps each one alive until the next Reset, so a
// renderer may hand in a texture it drops right after.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Sprite.h"

namespace engine {

class Texture;

/// A device-pixel rectangle, half-open: x0 <= x < x1, y0 <= y < y1 (y down).
struct DeviceRect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool Empty() const { return x1 <= x0 || y1 <= y0; }
  DeviceRect Intersect(const DeviceRect& o) const;
  bool operator==(const DeviceRect&) const = default;
};

/// A vertex in device pixels (y down) with its texture coordinate in texels (y down).
struct DrawVertex {
  float x = 0, y = 0, u = 0, v = 0;
};

struct DrawCommand {
  /// nullptr: a solid polygon of `color`.
  const Texture* texture = nullptr;
  /// Multiplies the texels; straight alpha.
  Color color;
  /// Texel bounds that sampling is clamped to (the sprite's region, so atlas neighbours never bleed in).
  Rect region;
  uint32_t firstVertex = 0;
  /// 3 to 8 vertices of a convex polygon, in order (either winding). Texture coordinates must be
  /// affine over the polygon: a triangle, or a parallelogram textured by a rectangle.
  uint32_t vertexCount = 0;
  DeviceRect clip;
};

class DrawList {
 public:
  static constexpr int kMaxPolygon = 8;

  // ---- drawing (renderers)
  /// A textured parallelogram: `unitToSpace` maps the unit square (0,0)-(1,1) into the current
  /// space; its (0,0) corner shows the bottom-left of `texels` (a region in texels, y down).
  void AddQuad(const Texture& texture, const Rect& texels, const Affine2D& unitToSpace, Color color);
  /// The unit square mapped by `unitToSpace`, in one colour.
  void AddSolidQuad(const Affine2D& unitToSpace, Color color);
  /// A convex polygon of 3..8 points in the current space, in one colour.
  void AddPolygon(const Vec2* points, int count, Color color);
  /// A textured triangle (points in the current space, texture coordinates in texels).
  void AddTriangle(const Texture& texture, const Vec2 points[3], const Vec2 texels[3], Color color);
  /// A sprite at its native size with its pivot at the origin of `localToSpace`
  /// (for world renderers, local units are world units).
  void AddSprite(const Sprite& sprite, const Affine2D& localToSpace, Color color);
  /// A sprite filling `rect` (in local units of `localToSpace`) in the given mode. Borders (sliced)
  /// and tile size (tiled) are the sprite's texels times `unitsPerTexel` (1 / pixelsPerUnit for
  /// world renderers). Tiles start at the rectangle's bottom-left; the last row and column are cut.
  void AddSpriteRect(const Sprite& sprite, const Affine2D& localToSpace, const Rect& rect, Color color,
                     SpriteDrawMode mode, float unitsPerTexel);
  /// Restricts the following commands to `rect` of the current space (its device bounding box),
  /// within the current clip, until the matching PopClip.
  void PushClip(const Rect& rect);
  void PopClip();

  /// Maps the current space to device pixels (for picking a text raster size, for example).
  const Affine2D& spaceToDevice() const { return spaceToDevice_; }
  /// Device pixels per unit of the current space along x.
  float DevicePixelsPerUnit() const;

  // ---- frame set-up (the render system)
  /// Empties the list for a `width` x `height` target.
  void Reset(int width, int height);
  /// Sets the space of the following commands and the clip they start with.
  void SetSpace(const Affine2D& spaceToDevice, const DeviceRect& clip);

  // ---- consumption (back ends)
  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<DrawCommand>& commands() const { return commands_; }
  const std::vector<DrawVertex>& vertices() const { return vertices_; }
  size_t size() const { return commands_.size(); }

 private:
  void Retain(const Texture& texture);
  bool Visible(const DrawVertex* v, int count) const;
  void Push(const Texture* texture, Color color, const Rect& region, const DrawVertex* v, int count);
  int width_ = 0;
  int height_ = 0;
  Affine2D spaceToDevice_;
  DeviceRect clip_;
  std::vector<DeviceRect> clipStack_;
  std::vector<DrawCommand> commands_;
  std::vector<DrawVertex> vertices_;
  std::vector<std::shared_ptr<const Texture>> retained_;
  const Texture* lastRetained_ = nullptr;
};

}  // namespace engine
