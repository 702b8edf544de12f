/*
 * Provides the vector, colour, rectangle and 2D transform arithmetic as plain values with no
 * shared state. Affine2D builds on the vectors: TRS makes a matrix from position, rotation and
 * scale, multiplication chains such matrices, and Inverse undoes one. Angles passed to TRS are in
 * degrees.
 */
#pragma once
// Small value types shared by every engine module: vectors, colours, rectangles.
#include <algorithm>
#include <cmath>

namespace engine {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;

struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float ax, float ay) : x(ax), y(ay) {}
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator-() const { return {-x, -y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
  Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
  // Compares the components exactly; Approximately is the tolerant test for single floats.
  constexpr bool operator==(const Vec2&) const = default;
  float Length() const { return std::sqrt(x * x + y * y); }
  static float Distance(Vec2 a, Vec2 b) { return (a - b).Length(); }
  static float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
  // A vector no longer than 1e-9 gives zero, which avoids dividing by nothing; callers must not
  // count on a result of length 1.
  Vec2 Normalized() const { float l = Length(); return l > 1e-9f ? *this / l : Vec2{}; }
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  constexpr Vec3() = default;
  constexpr Vec3(float ax, float ay, float az = 0) : x(ax), y(ay), z(az) {}
  // Implicit on purpose of use: a Vec2 can stand where a Vec3 is expected and gets z = 0.
  constexpr Vec3(Vec2 v) : x(v.x), y(v.y), z(0) {}
  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
  Vec3& operator-=(Vec3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  constexpr bool operator==(const Vec3&) const = default;
  constexpr Vec2 xy() const { return {x, y}; }
  float Length() const { return std::sqrt(x * x + y * y + z * z); }
  static float Distance(Vec3 a, Vec3 b) { return (a - b).Length(); }
  // t is not clamped, so values outside 0 to 1 extrapolate: from 0 to 10, t = 1.5 gives 15.
  static Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
  static Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  Vec3 Normalized() const { float l = Length(); return l > 1e-9f ? *this / l : Vec3{}; }
};

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float ar, float ag, float ab, float aa = 1) : r(ar), g(ag), b(ab), a(aa) {}
  constexpr bool operator==(const Color&) const = default;
  // Tints channel by channel, alpha included, without clamping; white leaves the other colour
  // unchanged.
  constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  static Color Lerp(Color x, Color y, float t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
  }
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  /// Parses "#rrggbb" or "#rrggbbaa"; returns false on anything else.
  static bool FromHex(const char* text, Color& out);
};

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  // All four edges count as inside, so a point on the border shared by two touching rectangles is
  // in both. A negative width or height contains nothing.
  constexpr bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
  constexpr bool operator==(const Rect&) const = default;
};

inline float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }
// The tolerance is absolute, not scaled to the values, so for large floats the default amounts to
// an exact comparison.
inline bool Approximately(float a, float b, float eps = 1e-5f) { return std::fabs(a - b) <= eps; }

/// 2D affine transform with a separate z offset and z scale; columns (a,b) and (c,d) are the images of x and y.
struct Affine2D {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  float tz = 0, sz = 1;
  // Scales first, then rotates counter-clockwise with y up, then moves. A 90 degree turn with
  // scale (2, 3) gives, up to rounding, the columns (0, 2) and (-3, 0): x maps to twice y, and y
  // to minus three times x.
  static Affine2D TRS(Vec3 t, float rotDeg, Vec3 s) {
    float cs = std::cos(rotDeg * kDeg2Rad), sn = std::sin(rotDeg * kDeg2Rad);
    Affine2D m;
    m.a = cs * s.x; m.b = sn * s.x;
    m.c = -sn * s.y; m.d = cs * s.y;
    m.tx = t.x; m.ty = t.y; m.tz = t.z; m.sz = s.z;
    return m;
  }
  // The right-hand side applies first, so a parent goes on the left of its child. A parent at x =
  // 10 with scale 2 and a child at x = 3 give tx = 2 * 3 + 10 = 16. The z offset and scale chain
  // the same way, apart from x and y.
  Affine2D operator*(const Affine2D& o) const {
    Affine2D m;
    m.a = a * o.a + c * o.b; m.b = b * o.a + d * o.b;
    m.c = a * o.c + c * o.d; m.d = b * o.c + d * o.d;
    m.tx = a * o.tx + c * o.ty + tx; m.ty = b * o.tx + d * o.ty + ty;
    m.tz = tz + sz * o.tz; m.sz = sz * o.sz;
    return m;
  }
  Vec3 Apply(Vec3 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty, tz + sz * p.z}; }
  // Leaves out the translation, as suits directions and offsets; scale and rotation still apply.
  Vec2 ApplyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
  // The signed area factor of the x and y part: negative when exactly one axis is mirrored, near
  // zero when the matrix cannot be inverted.
  float Determinant() const { return a * d - b * c; }
  /// Inverse; a degenerate (zero-scale) matrix yields identity rather than NaNs.
  Affine2D Inverse() const {
    float det = Determinant();
    Affine2D m;
    if (std::fabs(det) < 1e-12f) return m;
    float inv = 1.0f / det;
    m.a = d * inv; m.b = -b * inv; m.c = -c * inv; m.d = a * inv;
    // Uses the inverted columns just computed, so it must follow them. For scale 2 and offset (6,
    // 4) they hold 0.5 and the offset becomes (-3, -2), which takes (8, 4) back to (1, 0).
    m.tx = -(m.a * tx + m.c * ty); m.ty = -(m.b * tx + m.d * ty);
    // z is inverted separately; a z scale near zero keeps the identity z while x and y are still
    // inverted.
    if (std::fabs(sz) > 1e-12f) { m.sz = 1.0f / sz; m.tz = -tz / sz; }
    return m;
  }
};

}  // namespace engine
