/*
 * Reads vector drawings from JSON and paints them into textures with Cairo. VectorImage::Read
 * fills a list of shapes through ReadShape, and Rasterize later draws them in list order onto one
 * canvas. Paths stay as text: WalkPath parses them twice, once into a NullSink to check the syntax
 * while reading and once into a CairoSink to draw.
 */
#include "engine/render/VectorArt.h"

#include <cairo.h>

#include <cctype>
#include <cmath>
#include <cstdlib>

#include "engine/render/Texture.h"

namespace engine {

Shape Shape::MakeRect(float x, float y, float w, float h) {
  Shape s;
  s.kind = Kind::Rect;
  s.x = x, s.y = y, s.w = w, s.h = h;
  return s;
}

Shape Shape::MakeRoundRect(float x, float y, float w, float h, float radius) {
  Shape s = MakeRect(x, y, w, h);
  s.kind = Kind::RoundRect;
  s.radius = radius;
  return s;
}

// Stored as its bounding box: centre (32, 32) with radii 31 gives x = y = 1 and w = h = 62.
// Rasterize recovers the centre and radii from that.
Shape Shape::MakeEllipse(float cx, float cy, float rx, float ry) {
  Shape s = MakeRect(cx - rx, cy - ry, 2 * rx, 2 * ry);
  s.kind = Kind::Ellipse;
  return s;
}

Shape Shape::MakePolygon(std::vector<Vec2> points) {
  Shape s;
  s.kind = Kind::Polygon;
  s.points = std::move(points);
  return s;
}

// The text is kept unparsed; for a path made in code, bad syntax shows up only in Rasterize.
Shape Shape::MakePath(std::string d) {
  Shape s;
  s.kind = Kind::Path;
  s.path = std::move(d);
  return s;
}

namespace {

/// Walks an SVG-like path, handing absolute moves, lines, cubic curves and closes to `sink`.
/// Returns false with a message on bad syntax.
template <class Sink>
bool WalkPath(const std::string& d, Sink& sink, std::string& error) {
  size_t i = 0;
  auto skip = [&] {
    while (i < d.size() && (std::isspace(static_cast<unsigned char>(d[i])) || d[i] == ',')) ++i;
  };
  // strtod stops where a number ends, so separators are optional: "10-5" reads as 10 and then -5.
  // On failure `i` stays at the offending character, which the error message reports.
  auto number = [&](double& out) {
    skip();
    if (i >= d.size()) return false;
    const char* begin = d.c_str() + i;
    char* end = nullptr;
    out = std::strtod(begin, &end);
    if (end == begin) return false;
    i += size_t(end - begin);
    return true;
  };
  char cmd = 0;
  // (cx, cy) is the current point and (sx, sy) the start of the subpath, to which a close returns.
  double cx = 0, cy = 0, sx = 0, sy = 0;
  bool any = false;
  // Each turn runs one command. "M10 10 20 10h5z" moves to (10, 10), draws lines to (20, 10) and
  // (25, 10), then closes back to (10, 10).
  while (true) {
    skip();
    if (i >= d.size()) break;
    // Without a new letter the previous command repeats with the next numbers.
    if (std::isalpha(static_cast<unsigned char>(d[i]))) cmd = d[i++];
    else if (!cmd) {
      error = "path must start with a command";
      return false;
    }
    const bool rel = std::islower(static_cast<unsigned char>(cmd));
    // Lower-case commands are relative, so their offsets start at the current point; upper-case
    // ones start at zero.
    const double ox = rel ? cx : 0, oy = rel ? cy : 0;
    double v[6];
    auto need = [&](int n) {
      for (int k = 0; k < n; ++k)
        if (!number(v[k])) {
          error = std::string("path command '") + cmd + "' needs " + std::to_string(n) + " numbers (at " +
                  std::to_string(i) + ")";
          return false;
        }
      return true;
    };
    switch (std::toupper(static_cast<unsigned char>(cmd))) {
      case 'M':
        if (!need(2)) return false;
        cx = ox + v[0], cy = oy + v[1];
        sx = cx, sy = cy;
        sink.MoveTo(cx, cy);
        cmd = rel ? 'l' : 'L';  // further pairs are line-tos
        break;
      case 'L':
        if (!need(2)) return false;
        cx = ox + v[0], cy = oy + v[1];
        sink.LineTo(cx, cy);
        break;
      case 'H':
        if (!need(1)) return false;
        cx = ox + v[0];
        sink.LineTo(cx, cy);
        break;
      case 'V':
        if (!need(1)) return false;
        cy = oy + v[0];
        sink.LineTo(cx, cy);
        break;
      case 'C':
        if (!need(6)) return false;
        // All three points are relative to the point where the curve starts, so the current point
        // moves only afterwards.
        sink.CurveTo(ox + v[0], oy + v[1], ox + v[2], oy + v[3], ox + v[4], oy + v[5]);
        cx = ox + v[4], cy = oy + v[5];
        break;
      case 'Q': {
        if (!need(4)) return false;
        // Quadratic to cubic: control points two thirds of the way to the quadratic one.
        double qx = ox + v[0], qy = oy + v[1], ex = ox + v[2], ey = oy + v[3];
        // From (0, 0) with control (30, 60) to (60, 0), the cubic's control points are (20, 40)
        // and (40, 40).
        sink.CurveTo(cx + 2.0 / 3 * (qx - cx), cy + 2.0 / 3 * (qy - cy), ex + 2.0 / 3 * (qx - ex),
                       ey + 2.0 / 3 * (qy - ey), ex, ey);
        cx = ex, cy = ey;
        break;
      }
      case 'Z':
        sink.Close();
        cx = sx, cy = sy;
        // A close takes no numbers, so repeating it for a stray number would never advance.
        // Clearing the command makes that number an error instead.
        cmd = 0;
        break;
      default:
        error = std::string("unknown path command '") + cmd + "'";
        return false;
    }
    any = true;
  }
  // Reached with nothing but spaces and commas in the text, or with no text.
  if (!any) {
    error = "empty path";
    return false;
  }
  return true;
}

// Borrows the context; Rasterize creates and destroys it.
struct CairoSink {
  cairo_t* cr;
  void MoveTo(double x, double y) { cairo_move_to(cr, x, y); }
  void LineTo(double x, double y) { cairo_line_to(cr, x, y); }
  void CurveTo(double a, double b, double c, double d, double e, double f) { cairo_curve_to(cr, a, b, c, d, e, f); }
  void Close() { cairo_close_path(cr); }
};

struct NullSink {
  void MoveTo(double, double) {}
  void LineTo(double, double) {}
  void CurveTo(double, double, double, double, double, double) {}
  void Close() {}
};

}  // namespace

// ------------------------------------------------------------------ JSON

namespace {

// A missing optional key leaves `out` at its default and succeeds; a missing required one is an
// error.
bool ReadNumber(const Json& obj, const char* key, float& out, ReadContext& ctx, bool required = true) {
  auto it = obj.find(key);
  if (it == obj.end()) {
    if (required) ctx.Error(std::string("missing '") + key + "'");
    return !required;
  }
  ReadContext::Scope s(ctx, key);
  return FieldTraits<float>::Read(*it, out, ctx);
}

// An absent or null colour leaves `out` as it was, which for a new shape means no colour and so no
// fill or outline.
bool ReadColor(const Json& obj, const char* key, std::optional<Color>& out, ReadContext& ctx) {
  auto it = obj.find(key);
  if (it == obj.end() || it->is_null()) return true;
  ReadContext::Scope s(ctx, key);
  Color c;
  if (!FieldTraits<Color>::Read(*it, c, ctx)) return false;
  out = c;
  return true;
}

bool ReadShape(const Json& j, Shape& s, ReadContext& ctx) {
  if (!j.is_object()) {
    ctx.Error(std::string("expected a shape object, found ") + j.type_name());
    return false;
  }
  auto t = j.find("type");
  if (t == j.end() || !t->is_string()) {
    ctx.Error("a shape needs a \"type\": rect, roundRect, circle, ellipse, polygon or path");
    return false;
  }
  const std::string type = t->get<std::string>();
  bool ok = true;
  if (type == "rect" || type == "roundRect") {
    float x = 0, y = 0, w = 0, h = 0, r = 0;
    // The single & evaluates every operand, so all missing fields are reported at once where &&
    // would stop at the first.
    ok = ReadNumber(j, "x", x, ctx) & ReadNumber(j, "y", y, ctx) & ReadNumber(j, "w", w, ctx) &
         ReadNumber(j, "h", h, ctx);
    if (type == "roundRect") ok = ReadNumber(j, "r", r, ctx) && ok;
    s = type == "rect" ? Shape::MakeRect(x, y, w, h) : Shape::MakeRoundRect(x, y, w, h, r);
  } else if (type == "circle") {
    float cx = 0, cy = 0, r = 0;
    ok = ReadNumber(j, "cx", cx, ctx) & ReadNumber(j, "cy", cy, ctx) & ReadNumber(j, "r", r, ctx);
    s = Shape::MakeCircle(cx, cy, r);
  } else if (type == "ellipse") {
    float cx = 0, cy = 0, rx = 0, ry = 0;
    ok = ReadNumber(j, "cx", cx, ctx) & ReadNumber(j, "cy", cy, ctx) & ReadNumber(j, "rx", rx, ctx) &
         ReadNumber(j, "ry", ry, ctx);
    s = Shape::MakeEllipse(cx, cy, rx, ry);
  } else if (type == "polygon") {
    std::vector<Vec2> pts;
    auto it = j.find("points");
    if (it == j.end()) {
      ctx.Error("missing 'points'");
      ok = false;
    } else {
      ReadContext::Scope sc(ctx, "points");
      ok = FieldTraits<std::vector<Vec2>>::Read(*it, pts, ctx);
      if (ok && pts.size() < 3) {
        ctx.Error("a polygon needs at least 3 points");
        ok = false;
      }
    }
    s = Shape::MakePolygon(std::move(pts));
  } else if (type == "path") {
    std::string d;
    auto it = j.find("d");
    if (it == j.end()) {
      ctx.Error("missing 'd'");
      ok = false;
    } else {
      ReadContext::Scope sc(ctx, "d");
      ok = FieldTraits<std::string>::Read(*it, d, ctx);
      NullSink check;
      std::string error;
      // Checked now so that a syntax error is reported with the file's other errors rather than at
      // the first paint.
      if (ok && !WalkPath(d, check, error)) {
        ctx.Error(error);
        ok = false;
      }
    }
    s = Shape::MakePath(std::move(d));
  } else {
    ReadContext::Scope sc(ctx, "type");
    ctx.Error("unknown shape type '" + type + "'");
    return false;
  }
  // The colours come after the geometry because the assignments above replace the whole shape.
  ok = ReadColor(j, "fill", s.fill, ctx) && ok;
  ok = ReadColor(j, "outline", s.outline, ctx) && ok;
  ok = ReadNumber(j, "outlineWidth", s.outlineWidth, ctx, false) && ok;
  // An outline without a width gets 1. An explicit 0 is kept, and Rasterize then draws no outline.
  if (s.outline && !j.contains("outlineWidth")) s.outlineWidth = 1;
  return ok;
}

}  // namespace

// Continues past most errors to report as many as it can, so `out` may be partly filled when this
// returns false.
bool VectorImage::Read(const Json& j, VectorImage& out, ReadContext& ctx) {
  if (!j.is_object()) {
    ctx.Error(std::string("expected an object, found ") + j.type_name());
    return false;
  }
  bool ok = true;
  auto size = j.find("size");
  if (size == j.end()) {
    ctx.Error("missing 'size' ([width, height])");
    ok = false;
  } else {
    ReadContext::Scope s(ctx, "size");
    Vec2 v;
    if (FieldTraits<Vec2>::Read(*size, v, ctx)) {
      if (v.x <= 0 || v.y <= 0) {
        ctx.Error("the size must be positive");
        ok = false;
      }
      out.width = v.x;
      out.height = v.y;
    } else {
      ok = false;
    }
  }
  ok = ReadNumber(j, "scale", out.scale, ctx, false) && ok;
  if (out.scale <= 0 || out.scale > 16) {
    ReadContext::Scope s(ctx, "scale");
    ctx.Error("the scale must be in (0, 16]");
    ok = false;
  }
  out.shapes.clear();
  // A drawing without shapes is accepted and paints as a fully transparent image.
  if (auto shapes = j.find("shapes"); shapes != j.end()) {
    ReadContext::Scope s(ctx, "shapes");
    if (!shapes->is_array()) {
      ctx.Error(std::string("expected an array, found ") + shapes->type_name());
      return false;
    }
    out.shapes.resize(shapes->size());
    for (size_t i = 0; i < shapes->size(); ++i) {
      ReadContext::Scope si(ctx, std::to_string(i));
      // The read stands on the left so that each shape is checked even after an earlier one
      // failed.
      ok = ReadShape((*shapes)[i], out.shapes[i], ctx) && ok;
    }
  }
  return ok;
}

// ------------------------------------------------------------------ rasterising

namespace {

void SetColor(cairo_t* cr, Color c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

}  // namespace

std::shared_ptr<Texture> VectorImage::Rasterize(const std::string& name, std::string& error) const {
  if (width <= 0 || height <= 0 || scale <= 0) {
    error = "empty canvas";
    return nullptr;
  }
  // Rounds up so that a fractional edge still gets a texel: 10.5 becomes 11. The small subtraction
  // keeps float error from adding one, so 64.00001 stays 64.
  const int tw = std::max(1, int(std::ceil(width * scale - 1e-4f)));
  const int th = std::max(1, int(std::ceil(height * scale - 1e-4f)));
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, tw, th);
  cairo_t* cr = cairo_create(surface);
  // From here on shapes and outline widths are given in canvas units, whatever the scale.
  cairo_scale(cr, scale, scale);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  bool ok = true;
  for (const Shape& s : shapes) {
    // Drops any path left by the previous shape; one with neither fill nor outline never consumes
    // its own.
    cairo_new_path(cr);
    switch (s.kind) {
      case Shape::Kind::Rect:
        cairo_rectangle(cr, s.x, s.y, s.w, s.h);
        break;
      case Shape::Kind::RoundRect: {
        // The radius is limited to half the shorter side: 15 on a 40x20 rectangle becomes 10,
        // which makes the short ends half circles.
        double r = std::clamp<double>(s.radius, 0, std::min(s.w, s.h) * 0.5);
        double x0 = s.x, y0 = s.y, x1 = s.x + s.w, y1 = s.y + s.h;
        cairo_new_sub_path(cr);
        // With y pointing down, the arcs run top right, bottom right, bottom left, top left. Cairo
        // joins each arc to the one before with a straight line, and these lines form the sides.
        cairo_arc(cr, x1 - r, y0 + r, r, -kPi / 2, 0);
        cairo_arc(cr, x1 - r, y1 - r, r, 0, kPi / 2);
        cairo_arc(cr, x0 + r, y1 - r, r, kPi / 2, kPi);
        cairo_arc(cr, x0 + r, y0 + r, r, kPi, 3 * kPi / 2);
        cairo_close_path(cr);
        break;
      }
      case Shape::Kind::Ellipse:
        // Skips the whole shape: scaling by zero would put the Cairo context into an error state
        // and stop all later drawing.
        if (s.w <= 0 || s.h <= 0) continue;
        cairo_save(cr);
        cairo_translate(cr, s.x + s.w * 0.5, s.y + s.h * 0.5);
        cairo_scale(cr, s.w * 0.5, s.h * 0.5);
        cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
        cairo_restore(cr);  // the path keeps its shape; the outline width stays in canvas units
        break;
      case Shape::Kind::Polygon:
        if (s.points.size() < 3) continue;
        cairo_move_to(cr, s.points[0].x, s.points[0].y);
        for (size_t k = 1; k < s.points.size(); ++k) cairo_line_to(cr, s.points[k].x, s.points[k].y);
        cairo_close_path(cr);
        break;
      case Shape::Kind::Path: {
        CairoSink sink{cr};
        if (!WalkPath(s.path, sink, error)) ok = false;
        break;
      }
    }
    // The breaks above leave only the switch; this one leaves the loop, so a bad path gives up the
    // whole image.
    if (!ok) break;
    if (s.fill) {
      SetColor(cr, *s.fill);
      // A plain fill would consume the path that the outline still needs. The outline is painted
      // after the fill and straddles its edge.
      if (s.outline && s.outlineWidth > 0) cairo_fill_preserve(cr);
      else cairo_fill(cr);
    }
    if (s.outline && s.outlineWidth > 0) {
      SetColor(cr, *s.outline);
      cairo_set_line_width(cr, s.outlineWidth);
      cairo_stroke(cr);
    }
  }
  cairo_destroy(cr);
  if (!ok) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  // Cairo may hold back drawing, so it must be flushed before the pixels are read directly.
  cairo_surface_flush(surface);
  // Cairo keeps premultiplied native-endian ARGB words; textures keep bytes r, g, b, a.
  std::vector<uint32_t> px(size_t(tw) * size_t(th));
  const unsigned char* data = cairo_image_surface_get_data(surface);
  // Cairo chooses the row length in bytes, which may include padding, so rows are stepped by it
  // and not by the width.
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < th; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride));
    for (int x = 0; x < tw; ++x) {
      // Opaque red is the word 0xFFFF0000 here; its shifts give r = 255, g = 0, b = 0, a = 255,
      // repacked as 0xFF0000FF.
      uint32_t p = row[x];
      px[size_t(y) * size_t(tw) + size_t(x)] =
          PackRGBA(uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), uint8_t(p >> 24));
    }
  }
  cairo_surface_destroy(surface);
  // The colours are already multiplied by alpha, so the texture takes them unchanged; a second
  // multiplication would darken soft edges.
  return Texture::FromPremultiplied(tw, th, std::move(px), name);
}

}  // namespace engine
