#pragma once
// Draws a sprite at its object's transform.
//
// The sprite's pivot sits at the object's position; its native size is its texel size divided by
// its pixels per unit, times the transform's scale (a negative x scale mirrors it, which is how a
// figure turns round). In Sliced and Tiled mode it fills `size` (world units, before the
// transform's scale) around the pivot instead: sliced keeps the sprite's borders unstretched,
// tiled repeats the sprite at its native size from the bottom-left corner.
#include "engine/anim/ColorTarget.h"
#include "engine/render/DrawList.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace engine {

class SpriteRenderer : public Renderer, public ColorTarget {
 public:
  SpriteRef sprite;
  /// Multiplies the sprite's colours; alpha fades it.
  Color color = Color::White();
  /// Mirror about the pivot without touching the transform.
  bool flipX = false;
  bool flipY = false;
  SpriteDrawMode drawMode = SpriteDrawMode::Simple;
  /// Drawn size in Sliced and Tiled mode.
  Vec2 size{1, 1};

  template <class Self>
  static void DescribeFields(FieldList<Self>& f) {
    Renderer::DescribeFields(f);
    f.Add("sprite", &SpriteRenderer::sprite);
    f.Add("color", &SpriteRenderer::color);
    f.Add("flipX", &SpriteRenderer::flipX);
    f.Add("flipY", &SpriteRenderer::flipY);
    f.Add("drawMode", &SpriteRenderer::drawMode);
    f.Add("size", &SpriteRenderer::size);
  }

  /// Swaps the sprite (by name, or a sprite made in code).
  void SetSprite(SpriteRef s) { sprite = std::move(s); }
  /// The drawn rectangle around the pivot in local units: the sprite's native one in Simple mode.
  Rect localRect() const;
  /// Axis-aligned world bounds of what is drawn.
  Rect bounds() const;

  // ---- colour (ColorTarget): what an animated colour or alpha writes
  Color GetColor() const override { return color; }
  void SetColor(const Color& c) override { color = c; }

  void Draw(DrawList& list) override;

 private:
  Affine2D DrawTransform() const;
};

}  // namespace engine
