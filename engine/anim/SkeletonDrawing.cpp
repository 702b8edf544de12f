#include "engine/anim/SkeletonDrawing.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <string>
#include <unordered_map>

#include "engine/io/Log.h"
#include "engine/render/DrawList.h"
#include "engine/render/RasterBudget.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/render/VectorArt.h"

namespace engine {

namespace {

using PartArt = SkeletonPartArt;

struct ArtCache {
  std::mutex mutex;
  std::unordered_map<std::string, PartArt> art;  // base rasters, kept for the run
  // Finer rasters by key and level, alive while some figure holds them.
  std::unordered_map<std::string, std::weak_ptr<const Texture>> sized;
  int rasters = 0;
};
ArtCache& Cache() {
  static ArtCache c;
  return c;
}

void AppendColor(std::string& key, Color c) {
  char buf[64];
  // Three decimals still tell 8-bit colour steps apart (1/255 is about 0.004).
  std::snprintf(buf, sizeof buf, "%.3f,%.3f,%.3f,%.3f;", c.r, c.g, c.b, c.a);
  key += buf;
}

// Name, bone and placement are left out, so equal shapes with equal paints share one texture even
// across skeletons.
std::string KeyOf(const PartData& p, Color fill, Color outline) {
  char buf[160];
  std::snprintf(buf, sizeof buf, "%d|%.4f|%.4f|%.4f|%.4f|", static_cast<int>(p.shape), p.width, p.height, p.radius,
                p.outlineWidth);
  std::string key = buf;
  for (Vec2 v : p.points) {
    std::snprintf(buf, sizeof buf, "%.4f,%.4f;", v.x, v.y);
    key += buf;
  }
  AppendColor(key, fill);
  AppendColor(key, outline);
  return key;
}

float Density(int level) { return SkeletonDrawing::kTexelsPerUnit * std::pow(SkeletonDrawing::kSizeStep, float(level)); }

// The box is the same at every level (its padding is in base texels), so a finer raster replaces
// a coarser one quad for quad.
PartArt Rasterize(const PartData& p, Color fill, Color outline, const std::string& key, int level) {
  PartArt art;
  art.resolved = true;
  art.level = level;
  float minX, minY, maxX, maxY;
  if (p.shape == ShapeKind::Polygon) {
    minX = maxX = p.points[0].x;
    minY = maxY = p.points[0].y;
    for (Vec2 v : p.points) {
      minX = std::min(minX, v.x);
      maxX = std::max(maxX, v.x);
      minY = std::min(minY, v.y);
      maxY = std::max(maxY, v.y);
    }
  } else {
    minX = -p.width / 2;
    maxX = p.width / 2;
    minY = -p.height / 2;
    maxY = p.height / 2;
  }
  bool outlined = outline.a > 0 && p.outlineWidth > 0;
  float pad = (outlined ? p.outlineWidth / 2 : 0) + 2.0f / SkeletonDrawing::kTexelsPerUnit;
  art.x0 = minX - pad;
  art.y0 = minY - pad;
  art.w = maxX - minX + 2 * pad;
  art.h = maxY - minY + 2 * pad;
  if (art.w <= 0 || art.h <= 0) return art;
  // The drawing's canvas is in world units, y down from the top of the padded box.
  VectorImage img;
  img.width = art.w;
  img.height = art.h;
  img.scale = Density(level);
  auto toCanvas = [&](Vec2 v) { return Vec2{v.x - art.x0, art.y0 + art.h - v.y}; };
  Shape s;
  Vec2 c = toCanvas({0, 0});
  switch (p.shape) {
    case ShapeKind::Rect: s = Shape::MakeRect(c.x - p.width / 2, c.y - p.height / 2, p.width, p.height); break;
    case ShapeKind::RoundRect:
      s = Shape::MakeRoundRect(c.x - p.width / 2, c.y - p.height / 2, p.width, p.height,
                               std::min(p.radius, std::min(p.width, p.height) / 2));
      break;
    case ShapeKind::Ellipse: s = Shape::MakeEllipse(c.x, c.y, p.width / 2, p.height / 2); break;
    case ShapeKind::Polygon: {
      std::vector<Vec2> pts;
      for (Vec2 v : p.points) pts.push_back(toCanvas(v));
      s = Shape::MakePolygon(std::move(pts));
      break;
    }
    case ShapeKind::Image: return art;
  }
  if (fill.a > 0) s.Fill(fill);
  if (outlined) s.Outline(outline, p.outlineWidth);
  img.shapes.push_back(std::move(s));
  std::string error;
  art.texture = img.Rasterize("skeleton part " + key, error);
  if (!art.texture) Log::Warning("Skeleton part not drawable: " + error);
  return art;
}

const PartArt& ArtFor(const PartData& p, Color fill, Color outline) {
  std::string key = KeyOf(p, fill, outline);
  ArtCache& cache = Cache();
  std::lock_guard lock(cache.mutex);
  auto it = cache.art.find(key);
  if (it == cache.art.end()) {
    it = cache.art.emplace(key, Rasterize(p, fill, outline, key, 0)).first;
    ++cache.rasters;
  }
  return it->second;
}

// The part at `level`, from the cache when some figure still holds that raster.
PartArt SizedArtFor(const PartData& p, Color fill, Color outline, int level) {
  const PartArt& base = ArtFor(p, fill, outline);
  if (level <= 0 || !base.texture) return base;
  std::string key = KeyOf(p, fill, outline) + "@" + std::to_string(level);
  ArtCache& cache = Cache();
  std::lock_guard lock(cache.mutex);
  PartArt art = base;
  art.level = level;
  std::weak_ptr<const Texture>& slot = cache.sized[key];
  if (auto held = slot.lock()) {
    art.texture = std::move(held);
    return art;
  }
  PartArt made = Rasterize(p, fill, outline, key, level);
  ++cache.rasters;
  if (!made.texture) return base;
  slot = made.texture;
  return made;
}

// Moves a figure's raster of one part to the level its drawn size wants. Finer when the part is
// drawn larger than its raster; coarser only once the raster is more than two steps too fine, so
// that a size hovering at a step does not raster to and fro.
void Resize(PartArt& slot, const PartData& p, Color fill, Color outline, float pixelsPerUnit) {
  const int want = SkeletonDrawing::LevelFor(pixelsPerUnit);
  if (want == slot.level) return;
  if (want < slot.level && Density(slot.level) <= pixelsPerUnit * SkeletonDrawing::kSizeStep * SkeletonDrawing::kSizeStep) return;
  if (!RasterBudget::Available()) return;
  const auto start = std::chrono::steady_clock::now();
  slot = SizedArtFor(p, fill, outline, want);
  RasterBudget::Spend(start);
}

}  // namespace

void SkeletonDrawing::Draw(const SkeletonData& data, const std::vector<PartDraw>& parts, DrawList& list, float alpha,
                           std::vector<SkeletonPartArt>* cache, int layer) {
  if (cache && cache->size() != data.parts().size()) cache->assign(data.parts().size(), {});
  for (const PartDraw& d : parts) {
    const PartData& p = data.parts()[d.part];
    if (p.layer != layer) continue;
    Color tint = d.tint;
    tint.a *= alpha;
    if (tint.a <= 0.001f) continue;
    if (p.shape == ShapeKind::Image) {
      auto sprite = Sprites::Get(p.image);
      if (!sprite) continue;
      Vec2 size = sprite->size();
      float sx = p.width > 0 && size.x > 0 ? p.width / size.x : 1.0f;
      float sy = p.height > 0 && size.y > 0 ? p.height / size.y : sx;
      list.AddSprite(*sprite, d.world * Affine2D::TRS({0, 0, 0}, 0, {sx, sy, 1}), tint);
      continue;
    }
    const PartArt* found;
    if (cache) {
      PartArt& slot = (*cache)[d.part];
      if (!slot.resolved) slot = ArtFor(p, d.fill, d.outline);
      // Device pixels per unit of the part's own frame, along its longer axis.
      const Affine2D m = list.spaceToDevice() * d.world;
      const float pixelsPerUnit = std::max(std::hypot(m.a, m.b), std::hypot(m.c, m.d));
      if (slot.texture && (slot.level > 0 || pixelsPerUnit > kTexelsPerUnit)) Resize(slot, p, d.fill, d.outline, pixelsPerUnit);
      found = &slot;
    } else {
      found = &ArtFor(p, d.fill, d.outline);
    }
    const PartArt& art = *found;
    if (!art.texture) continue;
    Affine2D unit = d.world * Affine2D::TRS({art.x0, art.y0, 0}, 0, {art.w, art.h, 1});
    list.AddQuad(*art.texture, Rect{0, 0, float(art.texture->width()), float(art.texture->height())}, unit, tint);
  }
}

int SkeletonDrawing::LevelFor(float pixelsPerUnit) {
  int level = 0;
  while (level < kMaxLevel && Density(level) < pixelsPerUnit) ++level;
  return level;
}

int SkeletonDrawing::RasterCount() {
  std::lock_guard lock(Cache().mutex);
  return Cache().rasters;
}

void SkeletonDrawing::ClearCache() {
  std::lock_guard lock(Cache().mutex);
  Cache().art.clear();
  Cache().sized.clear();
}

}  // namespace engine
