#pragma once
// Vector drawings rasterised once into textures (with cairo): the cartoon art of sprites and
// skeleton parts.
//
// A drawing is a canvas of `width` x `height` units (y down, origin top-left, like an image) with
// shapes painted in order. It is rasterised at `scale` texels per unit. In JSON:
//
//   { "size": [200, 120], "scale": 1,
//     "shapes": [
//       { "type": "rect",      "x": 0, "y": 0, "w": 200, "h": 120, "fill": "#3366cc" },
//       { "type": "roundRect", "x": 10, "y": 10, "w": 80, "h": 40, "r": 12,
//         "fill": "#ffffff", "outline": "#000000", "outlineWidth": 3 },
//       { "type": "circle",    "cx": 150, "cy": 60, "r": 30, "fill": [1, 0.8, 0, 1] },
//       { "type": "ellipse",   "cx": 150, "cy": 60, "rx": 30, "ry": 12, "fill": "#00000080" },
//       { "type": "polygon",   "points": [[0, 120], [40, 80], [80, 120]], "fill": "#228822" },
//       { "type": "path",      "d": "M 20 100 C 40 120 80 120 100 100", "outline": "#000", "outlineWidth": 4 } ] }
//
// Colours are "#rrggbb", "#rrggbbaa" or [r, g, b(, a)] in 0..1. A shape without "fill" is not
// filled; one without "outline" (or with outlineWidth 0) is not outlined. Outlines are centred on
// the edge with round joins and caps. Paths take M L H V C Q Z (upper case absolute, lower case
// relative); an unclosed path is still filled as if closed.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Registry.h"

namespace engine {

class Texture;

struct Shape {
  enum class Kind { Rect, RoundRect, Ellipse, Polygon, Path };
  Kind kind = Kind::Rect;
  /// Bounding box of rect, roundRect and ellipse.
  float x = 0, y = 0, w = 0, h = 0;
  /// Corner radius of a roundRect.
  float radius = 0;
  /// Polygon corners.
  std::vector<Vec2> points;
  /// Path commands (see above).
  std::string path;
  std::optional<Color> fill;
  std::optional<Color> outline;
  float outlineWidth = 0;

  static Shape MakeRect(float x, float y, float w, float h);
  static Shape MakeRoundRect(float x, float y, float w, float h, float radius);
  static Shape MakeCircle(float cx, float cy, float r) { return MakeEllipse(cx, cy, r, r); }
  static Shape MakeEllipse(float cx, float cy, float rx, float ry);
  static Shape MakePolygon(std::vector<Vec2> points);
  static Shape MakePath(std::string d);
  Shape& Fill(Color c) { fill = c; return *this; }
  Shape& Outline(Color c, float width) { outline = c; outlineWidth = width; return *this; }
};

struct VectorImage {
  float width = 0, height = 0;
  /// Texels per canvas unit.
  float scale = 1;
  std::vector<Shape> shapes;

  /// Reads the JSON form above into `out`; errors go to `ctx` with their JSON pointer.
  static bool Read(const Json& value, VectorImage& out, ReadContext& ctx);
  /// The premultiplied texture, ceil(width * scale) x ceil(height * scale) texels; nullptr (with
  /// `error`) for an empty canvas or a path that does not parse.
  std::shared_ptr<Texture> Rasterize(const std::string& name, std::string& error) const;
};

}  // namespace engine
