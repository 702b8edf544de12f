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
};

class SkeletonDrawing {
 public:
  /// Texels per world unit of the rasterised parts.
  static constexpr float kTexelsPerUnit = 160;

  /// Adds the given parts (from Skeleton::CollectDraws) of `data`; `alpha` scales every tint.
  /// `cache`, indexed by part, saves the content lookups of a figure from frame to frame; its
  /// owner clears it when the skin (hence the part colours) changes.
  static void Draw(const SkeletonData& data, const std::vector<PartDraw>& parts, DrawList& list, float alpha = 1,
                   std::vector<SkeletonPartArt>* cache = nullptr);
  /// Drops the cached part textures (tests).
  static void ClearCache();
};

}  // namespace engine
