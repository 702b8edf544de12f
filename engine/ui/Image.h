#pragma once
// A UI image: a sprite (or a plain colour when it has none) filling its rect.
//
// Types: Simple stretches the sprite over the rect (or fits it, keeping its aspect, with
// preserveAspect); Sliced keeps the sprite's 9-slice borders unstretched; Tiled repeats it;
// Filled shows the part `fillAmount` (0..1) of it: Horizontal from the left or right, Vertical
// from the bottom or top, Radial360 as a pie sweeping from the fillOrigin side, clockwise or not.
// Border and tile sizes: one texel is 100 / (the sprite's pixelsPerUnit * pixelsPerUnitMultiplier)
// interface units, so a 100-pixels-per-unit sprite shows one texel per unit.
#include "engine/core/Registry.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"

namespace engine {

enum class ImageType : uint8_t { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
enum class FillMethod : uint8_t { Horizontal = 0, Vertical = 1, Radial360 = 2 };
/// fillOrigin values: Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top; Radial360 0 bottom,
/// 1 right, 2 top, 3 left.
enum class OriginHorizontal : int { Left = 0, Right = 1 };
enum class OriginVertical : int { Bottom = 0, Top = 1 };
enum class Origin360 : int { Bottom = 0, Right = 1, Top = 2, Left = 3 };
STORYBET_ENUM_RANGE(ImageType, Simple, Filled)
STORYBET_ENUM_RANGE(FillMethod, Horizontal, Radial360)
STORYBET_ENUM_RANGE(OriginHorizontal, Left, Right)
STORYBET_ENUM_RANGE(OriginVertical, Bottom, Top)
STORYBET_ENUM_RANGE(Origin360, Bottom, Left)

class Image : public Graphic, public FloatPropertyTarget {
 public:
  static constexpr float kReferencePixelsPerUnit = 100;

  SpriteRef sprite;
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  /// See the enums above.
  int fillOrigin = 0;
  float fillAmount = 1;
  bool fillClockwise = true;
  bool preserveAspect = false;
  float pixelsPerUnitMultiplier = 1;

  template <class Self>
  static void DescribeFields(FieldList<Self>& f) {
    Graphic::DescribeFields(f);
    f.Add("sprite", &Image::sprite);
    f.Add("imageType", &Image::type);  // "type" names the component in scene files
    f.Add("fillMethod", &Image::fillMethod);
    f.Add("fillOrigin", &Image::fillOrigin);
    f.Add("fillAmount", &Image::fillAmount);
    f.Add("fillClockwise", &Image::fillClockwise);
    f.Add("preserveAspect", &Image::preserveAspect);
    f.Add("pixelsPerUnitMultiplier", &Image::pixelsPerUnitMultiplier);
  }

  void SetSprite(SpriteRef s) { sprite = std::move(s); }
  /// Clamped to 0..1.
  void SetFillAmount(float amount) { fillAmount = Clamp01(amount); }
  /// Sizes the rect to the sprite's texels (at kReferencePixelsPerUnit).
  void SetNativeSize();
  /// The part of the rect the sprite covers (all of it unless preserveAspect).
  Rect DrawnRect(const Rect& rect) const;

  void DrawElement(UiDrawContext& ctx, const Rect& rect) override;

  /// "fillAmount" for animations and tweens.
  bool SetAnimatedFloat(std::string_view property, float value) override;
  bool GetAnimatedFloat(std::string_view property, float& value) const override;

 private:
  float UnitsPerTexel(const Sprite& s) const;
};

}  // namespace engine
