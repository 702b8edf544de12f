#pragma once
// Draws skeleton parts through the render layer: each part's shape is rasterised once into a
// texture (cached by its content, so every figure of a kind and skin shares them) and drawn as a
// textured quad placed by the part's world matrix and tinted by the part and skeleton colours.
#include <memory>
#include <vector>

#include "engine/anim/Skeleton.h"

namespace engine {

class DrawList;
class Texture;

/// The raster of one part: a texture and where it lies in the part's own frame.
struct SkeletonPartArt {
  std::shared_ptr<const Texture> texture;  // null: nothing to draw
  float x0 = 0, y0 = 0, w = 0, h = 0;
  bool resolved = false;
  /// Its density: kTexelsPerUnit times kSizeStep to this power.
  int level = 0;
};

// A part drawn larger on screen than its base raster is rasterised again at its drawn size, in
// steps of kSizeStep (so the texture is never magnified more than that), and the figure keeps
// that raster while its size stays in the step: frames in which nothing changes size cost no
// rasterising. The finer rasters live as long as a figure draws them. Re-rasterising keeps to the
// frame's RasterBudget; a part past it keeps its coarser raster for a frame or more.
class SkeletonDrawing {
 public:
  /// Texels per world unit of the base rasters (a part drawn at most this many pixels a unit).
  static constexpr float kTexelsPerUnit = 160;
  /// Ratio between successive raster densities.
  static constexpr float kSizeStep = 1.5f;
  /// Densest level (160 * 1.5^7: about 2700 texels a unit, a figure some 20 times its size at 720p).
  static constexpr int kMaxLevel = 7;

  /// Adds the given parts (from Skeleton::CollectDraws) of `data` that are on `layer`; `alpha`
  /// scales every tint. `cache`, indexed by part, saves the content lookups of a figure from frame
  /// to frame; its owner clears it when the skin (hence the part colours) changes.
  static void Draw(const SkeletonData& data, const std::vector<PartDraw>& parts, DrawList& list, float alpha = 1,
                   std::vector<SkeletonPartArt>* cache = nullptr, int layer = 0);
  /// The level whose density first reaches `pixelsPerUnit` (0 at or below the base density).
  static int LevelFor(float pixelsPerUnit);
  /// Part rasters made since the start of the run (tests).
  static int RasterCount();
  /// Drops the cached part textures (tests).
  static void ClearCache();
};

}  // namespace engine
