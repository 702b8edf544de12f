#include "engine/render/SoftwareRasterizer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Workers.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

// ------------------------------------------------------------------ set-up of one command

namespace {

constexpr int kRowsPerChunk = 8;

struct Prepared {
  int y0 = 0, y1 = 0;    // rows to visit, half-open
  int cx0 = 0, cx1 = 0;  // clip columns, half-open
  // Each edge bounds x on a row: x >= slope * y + offset (left edges, inclusive) or x < slope * y +
  // offset (right edges, exclusive), so that neighbours sharing an edge split its pixels. Horizontal
  // edges bound y instead: y >= (top, inclusive) or y < (bottom, exclusive) their height.
  int lefts = 0, rights = 0;
  double leftSlope[DrawList::kMaxPolygon], leftOffset[DrawList::kMaxPolygon];
  double rightSlope[DrawList::kMaxPolygon], rightOffset[DrawList::kMaxPolygon];
  double yMin = -1e30, yMax = 1e30;
  // Texture mapping: texel coordinate = (ua, ub, uc) . (x, y, 1), minus half a texel for filtering.
  const uint32_t* tex = nullptr;
  int pitch = 0;
  int rx0 = 0, ry0 = 0, rx1 = 0, ry1 = 0;  // sampling bounds, inclusive
  double ua = 0, ub = 0, uc = 0, va = 0, vb = 0, vc = 0;
  // Premultiplied colour, 0..256 per channel (256 = unchanged).
  uint32_t mr = 256, mg = 256, mb = 256, ma = 256;
  bool tinted = false;
  uint32_t solid = 0;  // premultiplied pixel of a solid polygon
};

uint32_t Scale256(float v) { return uint32_t(std::lround(Clamp01(v) * 256.0f)); }

bool Prepare(const Frame& frame, const DrawCommand& cmd, Prepared& p) {
  const DrawVertex* v = frame.list.vertices().data() + cmd.firstVertex;
  const int n = int(cmd.vertexCount);
  if (n < 3 || n > DrawList::kMaxPolygon) return false;
  DeviceRect clip = cmd.clip.Intersect({0, 0, frame.list.width(), frame.list.height()});
  if (clip.Empty()) return false;
  double minY = v[0].y, maxY = v[0].y, area = 0;
  for (int i = 0; i < n; ++i) {
    const DrawVertex &q = v[i], &r = v[(i + 1) % n];
    minY = std::min<double>(minY, q.y), maxY = std::max<double>(maxY, q.y);
    area += double(q.x) * r.y - double(r.x) * q.y;
  }
  if (std::fabs(area) < 1e-9) return false;
  const double s = area > 0 ? 1.0 : -1.0;
  for (int i = 0; i < n; ++i) {
    const DrawVertex &q = v[i], &r = v[(i + 1) % n];
    // The polygon's inside is where a * x + b * y + c >= 0 for every edge.
    const double a = -(double(r.y) - q.y) * s, b = (double(r.x) - q.x) * s, c = -(a * q.x + b * q.y);
    if (a > 0) {
      p.leftSlope[p.lefts] = -b / a, p.leftOffset[p.lefts] = -c / a;
      ++p.lefts;
    } else if (a < 0) {
      p.rightSlope[p.rights] = -b / a, p.rightOffset[p.rights] = -c / a;
      ++p.rights;
    } else if (b > 0) {
      p.yMin = std::max(p.yMin, -c / b);
    } else if (b < 0) {
      p.yMax = std::min(p.yMax, -c / b);
    }
  }
  p.y0 = std::max(clip.y0, int(std::floor(minY)));
  p.y1 = std::min(clip.y1, int(std::ceil(maxY)) + 1);
  p.cx0 = clip.x0, p.cx1 = clip.x1;
  if (p.y1 <= p.y0) return false;

  // Channels above 1 would lift a premultiplied channel over its alpha and break the blend.
  const Color col{Clamp01(cmd.color.r), Clamp01(cmd.color.g), Clamp01(cmd.color.b), Clamp01(cmd.color.a)};
  if (!cmd.texture) {
    const float a = Clamp01(col.a);
    p.solid = PackColor({col.r * a, col.g * a, col.b * a, a});
    return true;
  }
  const Texture& t = *cmd.texture;
  if (t.uniform()) {
    // Every sample is the same texel: a fill of that texel times the colour.
    const Color texel = UnpackColor(t.At(0, 0));  // premultiplied
    const float a = Clamp01(col.a);
    p.solid = PackColor({texel.r * col.r * a, texel.g * col.g * a, texel.b * col.b * a, texel.a * a});
    return true;
  }
  p.tex = t.pixels();
  p.pitch = t.width();
  p.rx0 = std::clamp(int(std::floor(cmd.region.x)), 0, t.width() - 1);
  p.ry0 = std::clamp(int(std::floor(cmd.region.y)), 0, t.height() - 1);
  p.rx1 = std::clamp(int(std::ceil(cmd.region.x + cmd.region.width)) - 1, p.rx0, t.width() - 1);
  p.ry1 = std::clamp(int(std::ceil(cmd.region.y + cmd.region.height)) - 1, p.ry0, t.height() - 1);
  const double x0 = v[0].x, y0 = v[0].y, x1 = v[1].x, y1 = v[1].y, x2 = v[2].x, y2 = v[2].y;
  const double d = (x1 - x0) * (y2 - y0) - (x2 - x0) * (y1 - y0);
  if (std::fabs(d) < 1e-12) return false;
  auto solve = [&](double f0, double f1, double f2, double& fa, double& fb, double& fc) {
    fa = ((f1 - f0) * (y2 - y0) - (f2 - f0) * (y1 - y0)) / d;
    fb = ((f2 - f0) * (x1 - x0) - (f1 - f0) * (x2 - x0)) / d;
    fc = f0 - fa * x0 - fb * y0 - 0.5;  // filter taps sit at texel centres
  };
  solve(v[0].u, v[1].u, v[2].u, p.ua, p.ub, p.uc);
  solve(v[0].v, v[1].v, v[2].v, p.va, p.vb, p.vc);
  const float a = Clamp01(col.a);
  p.mr = Scale256(col.r * a), p.mg = Scale256(col.g * a), p.mb = Scale256(col.b * a), p.ma = Scale256(a);
  p.tinted = !(p.mr == 256 && p.mg == 256 && p.mb == 256 && p.ma == 256);
  return true;
}

// ------------------------------------------------------------------ pixels

inline uint32_t LerpPixel(uint32_t a, uint32_t b, uint32_t f) {  // f in 0..256
  const uint32_t g = 256 - f;
  const uint32_t rb = (((a & 0x00FF00FFu) * g + (b & 0x00FF00FFu) * f) >> 8) & 0x00FF00FFu;
  const uint32_t ag = ((((a >> 8) & 0x00FF00FFu) * g + ((b >> 8) & 0x00FF00FFu) * f) >> 8) & 0x00FF00FFu;
  return rb | (ag << 8);
}

/// Premultiplied `src` over an opaque `dst`; the result stays opaque.
inline uint32_t Over(uint32_t src, uint32_t dst) {
  const uint32_t sa = src >> 24;
  if (sa == 255) return src;
  const uint32_t k = 256 - (sa + (sa >> 7));
  const uint32_t rb = (((dst & 0x00FF00FFu) * k) >> 8) & 0x00FF00FFu;
  const uint32_t g = (((dst & 0x0000FF00u) * k) >> 8) & 0x0000FF00u;
  // Channels of a premultiplied source never exceed its alpha, so the sums cannot overflow.
  return ((src & 0x00FFFFFFu) + rb + g) | 0xFF000000u;
}

/// ceil for values well inside the int range (std::ceil is a library call on baseline x86-64).
inline int CeilInt(double x) {
  const int i = int(x);
  return i + (double(i) < x ? 1 : 0);
}

/// The span of row `y` (pixel centres) inside the polygon, clipped; false when empty.
inline bool Span(const Prepared& p, int y, int& x0, int& x1) {
  const double yc = y + 0.5;
  if (yc < p.yMin || yc >= p.yMax) return false;
  double lo = -1e9, hi = 1e9;
  for (int i = 0; i < p.lefts; ++i) lo = std::max(lo, p.leftSlope[i] * yc + p.leftOffset[i]);
  for (int i = 0; i < p.rights; ++i) hi = std::min(hi, p.rightSlope[i] * yc + p.rightOffset[i]);
  // x + 0.5 >= lo and x + 0.5 < hi.
  x0 = std::max(p.cx0, CeilInt(std::max(lo, -1e9) - 0.5));
  x1 = std::min(p.cx1, CeilInt(std::min(hi, 1e9) - 0.5));
  return x1 > x0;
}

/// 16.16 fixed point, rounded to nearest (texel coordinates stay far inside the int range).
inline int32_t Fixed(double v) {
  const double f = v * 65536.0;
  return int32_t(std::clamp(f >= 0 ? f + 0.5 : f - 0.5, -2147483000.0, 2147483000.0));
}

/// What the inner loop reads, copied out of the command so that the stores into the row (plain
/// uint32_t writes, which may alias anything of that type) do not force reloads every pixel.
struct Sampler {
  const uint32_t* tex;
  int pitch, rx0, ry0, rx1, ry1;
  uint32_t mr, mg, mb, ma;
};

/// Bilinear sample at 16.16 texel coordinates; `Clamp` keeps the taps inside the region.
template <bool Clamp>
inline uint32_t Sample(const Sampler& p, int32_t u, int32_t v) {
  int32_t ix = u >> 16, iy = v >> 16;
  uint32_t fx = uint32_t(u >> 8) & 0xFF, fy = uint32_t(v >> 8) & 0xFF;
  if constexpr (Clamp) {
    if (ix < p.rx0) ix = p.rx0, fx = 0;
    else if (ix >= p.rx1) ix = p.rx1, fx = 0;
    if (iy < p.ry0) iy = p.ry0, fy = 0;
    else if (iy >= p.ry1) iy = p.ry1, fy = 0;
  }
  const uint32_t* t0 = p.tex + iy * p.pitch + ix;
  uint32_t a, b, c, d;
  if constexpr (Clamp) {
    // At the region's last column or row the second tap would leave it; its weight is 0 there.
    const uint32_t* t1 = fy ? t0 + p.pitch : t0;
    const int dx = fx ? 1 : 0;
    a = t0[0], b = t0[dx], c = t1[0], d = t1[dx];
  } else {
    a = t0[0], b = t0[1], c = t0[p.pitch], d = t0[p.pitch + 1];
  }
  if ((a == b) & (a == c) & (a == d)) return a;
#if defined(__SSE2__)
  // The three LerpPixel steps below, four channels at a time.
  const __m128i zero = _mm_setzero_si128();
  const __m128i ab = _mm_unpacklo_epi8(_mm_set_epi32(0, 0, int(b), int(a)), zero);
  const __m128i cd = _mm_unpacklo_epi8(_mm_set_epi32(0, 0, int(d), int(c)), zero);
  const __m128i wx = _mm_unpacklo_epi64(_mm_set1_epi16(short(256 - fx)), _mm_set1_epi16(short(fx)));
  const __m128i wy = _mm_unpacklo_epi64(_mm_set1_epi16(short(256 - fy)), _mm_set1_epi16(short(fy)));
  __m128i top = _mm_mullo_epi16(ab, wx), bottom = _mm_mullo_epi16(cd, wx);
  top = _mm_srli_epi16(_mm_add_epi16(top, _mm_srli_si128(top, 8)), 8);
  bottom = _mm_srli_epi16(_mm_add_epi16(bottom, _mm_srli_si128(bottom, 8)), 8);
  __m128i q = _mm_mullo_epi16(_mm_unpacklo_epi64(top, bottom), wy);
  q = _mm_srli_epi16(_mm_add_epi16(q, _mm_srli_si128(q, 8)), 8);
  return uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(q, q)));
#else
  return LerpPixel(LerpPixel(a, b, fx), LerpPixel(c, d, fx), fy);
#endif
}

inline uint32_t Modulate(uint32_t p, const Sampler& c) {
  return ((((p & 0xFF) * c.mr) >> 8)) | (((((p >> 8) & 0xFF) * c.mg) >> 8) << 8) |
         (((((p >> 16) & 0xFF) * c.mb) >> 8) << 16) | ((((p >> 24) * c.ma) >> 8) << 24);
}

template <bool Clamp, bool Tinted>
void TexturedSpan(const Prepared& prepared, uint32_t* __restrict row, int x0, int x1, int32_t u, int32_t v, int32_t du,
                  int32_t dv) {
  const Sampler p{prepared.tex, prepared.pitch, prepared.rx0, prepared.ry0, prepared.rx1, prepared.ry1,
                  prepared.mr,  prepared.mg,    prepared.mb,  prepared.ma};
#if defined(__SSE2__)
  // Tint and blend with the four channels side by side: the same integer arithmetic as Modulate
  // and Over, so both paths give identical pixels.
  const __m128i zero = _mm_setzero_si128();
  const __m128i k256 = _mm_set1_epi16(256);
  const __m128i tint = _mm_setr_epi16(short(p.mr), short(p.mg), short(p.mb), short(p.ma), 0, 0, 0, 0);
  for (int x = x0; x < x1; ++x, u += du, v += dv) {
    const uint32_t t = Sample<Clamp>(p, u, v);
    if (!Tinted && (t >> 24) == 255) {
      row[x] = t;
      continue;
    }
    if (t == 0) continue;
    __m128i s16 = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(t)), zero);
    if constexpr (Tinted) s16 = _mm_srli_epi16(_mm_mullo_epi16(s16, tint), 8);
    const __m128i a = _mm_shufflelo_epi16(s16, _MM_SHUFFLE(3, 3, 3, 3));
    const __m128i k = _mm_sub_epi16(k256, _mm_add_epi16(a, _mm_srli_epi16(a, 7)));
    const __m128i d16 = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(row[x])), zero);
    const __m128i r = _mm_add_epi16(s16, _mm_srli_epi16(_mm_mullo_epi16(d16, k), 8));
    row[x] = uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(r, r))) | 0xFF000000u;
  }
#else
  for (int x = x0; x < x1; ++x, u += du, v += dv) {
    uint32_t s = Sample<Clamp>(p, u, v);
    if constexpr (Tinted) s = Modulate(s, p);
    const uint32_t sa = s >> 24;
    if (sa == 0) continue;
    row[x] = sa == 255 ? s : Over(s, row[x]);
  }
#endif
}

void FillRow(const Prepared& p, uint32_t* row, int y) {
  int x0, x1;
  if (!Span(p, y, x0, x1)) return;
  if (!p.tex) {
    const uint32_t s = p.solid;
    if ((s >> 24) == 255) std::fill(row + x0, row + x1, s);
    else
      for (int x = x0; x < x1; ++x) row[x] = Over(s, row[x]);
    return;
  }
  const double yc = y + 0.5, xc = x0 + 0.5;
  // 16.16 fixed point, stepped along the row.
  const int32_t u = Fixed(p.ua * xc + p.ub * yc + p.uc), v = Fixed(p.va * xc + p.vb * yc + p.vc);
  const int32_t du = Fixed(p.ua), dv = Fixed(p.va);
  // The mapping is affine: when both ends of the span sample inside the region, all of it does
  // (the usual case away from a sprite's border), and the taps need no clamping.
  const int64_t last = x1 - 1 - x0, uEnd = u + int64_t(du) * last, vEnd = v + int64_t(dv) * last;
  const bool inside = std::min<int64_t>(u, uEnd) >= (int64_t(p.rx0) << 16) &&
                      std::max<int64_t>(u, uEnd) < (int64_t(p.rx1) << 16) &&
                      std::min<int64_t>(v, vEnd) >= (int64_t(p.ry0) << 16) &&
                      std::max<int64_t>(v, vEnd) < (int64_t(p.ry1) << 16);
  if (inside) {
    if (p.tinted) TexturedSpan<false, true>(p, row, x0, x1, u, v, du, dv);
    else TexturedSpan<false, false>(p, row, x0, x1, u, v, du, dv);
  } else {
    if (p.tinted) TexturedSpan<true, true>(p, row, x0, x1, u, v, du, dv);
    else TexturedSpan<true, false>(p, row, x0, x1, u, v, du, dv);
  }
}

}  // namespace

// ------------------------------------------------------------------ frame

SoftwareRasterizer::SoftwareRasterizer(int threads) : threads_(std::max(0, threads)) {}

void SoftwareRasterizer::Render(const Frame& frame) {
  const int w = frame.list.width(), h = frame.list.height();
  if (image_.width() != w || image_.height() != h) image_.Resize(w, h);
  if (w <= 0 || h <= 0) return;

  const auto& cmds = frame.list.commands();
  std::vector<Prepared> prepared;
  prepared.reserve(cmds.size());
  for (const DrawCommand& c : cmds) {
    Prepared p;
    if (Prepare(frame, c, p)) prepared.push_back(p);
  }

  const Color bg = frame.background;
  const uint32_t background = PackColor({bg.r, bg.g, bg.b, 1});
  const uint32_t black = PackRGBA(0, 0, 0, 255);
  const DeviceRect vp = frame.viewport.Intersect({0, 0, w, h});
  const int chunks = (h + kRowsPerChunk - 1) / kRowsPerChunk;
  uint32_t* pixels = image_.data();

  auto band = [&](int chunk) {
    const int r0 = chunk * kRowsPerChunk, r1 = std::min(h, r0 + kRowsPerChunk);
    for (int y = r0; y < r1; ++y) {
      uint32_t* row = pixels + size_t(y) * size_t(w);
      if (y < vp.y0 || y >= vp.y1 || vp.Empty()) {
        std::fill(row, row + w, black);
      } else {
        std::fill(row, row + vp.x0, black);
        std::fill(row + vp.x0, row + vp.x1, background);
        std::fill(row + vp.x1, row + w, black);
      }
    }
    for (const Prepared& p : prepared) {
      const int y0 = std::max(r0, p.y0), y1 = std::min(r1, p.y1);
      for (int y = y0; y < y1; ++y) FillRow(p, pixels + size_t(y) * size_t(w), y);
    }
  };
  // Small frames are not worth waking the workers for.
  if (threads_ == 1 || int64_t(w) * h < 64 * 64) {
    for (int chunk = 0; chunk < chunks; ++chunk) band(chunk);
    return;
  }
  Workers::Current().ParallelFor(chunks, band, threads_);
}

}  // namespace engine
