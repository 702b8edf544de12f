#pragma once
// A UI text label through SDL2_ttf (see Font.h), with optional rich text (see RichText.h).
//
// The text is laid out in the element's rect: aligned left, centred or right and top, middle or
// bottom; wrapped at spaces to the rect's width when `wrap` is on (never clipped: a text taller
// than its rect overflows). With `autoSize` the font size is the largest in fontSizeMin ..
// fontSizeMax at which the text fits the rect (fontSizeMin when none does).
//
// Inline sprites "<sprite=N>" draw sprite N of `spriteSheet` (the coin icon is sprite 0 by
// convention) as a glyph one font size tall, keeping the sprite's aspect, centred on the line;
// they are not tinted by the text colour. An index with no sprite takes no room.
//
// Drawing is cached: the glyphs are rasterised into one texture when the text, its font, size,
// style, colour (not its alpha), rect size or drawn scale changes, never per frame; alpha and
// canvas-group fades only change the tint. The raster resolution follows the drawn scale in steps
// (0.25 .. 4 device pixels per unit), so zoom animations re-rasterise a few times at most.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Registry.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"

namespace engine {

enum class HorizontalAlignment : uint8_t { Left = 0, Center = 1, Right = 2 };
enum class VerticalAlignment : uint8_t { Top = 0, Middle = 1, Bottom = 2 };
STORYBET_ENUM_RANGE(HorizontalAlignment, Left, Right)
STORYBET_ENUM_RANGE(VerticalAlignment, Top, Bottom)

class Text : public Graphic {
 public:
  std::string text;
  /// Font name (see Font.h); "" is the default face.
  std::string font;
  /// Pixels per em at interface scale.
  int fontSize = 36;
  bool bold = false;
  HorizontalAlignment horizontalAlignment = HorizontalAlignment::Left;
  VerticalAlignment verticalAlignment = VerticalAlignment::Top;
  bool wrap = true;
  bool richText = true;
  bool autoSize = false;
  int fontSizeMin = 10;
  int fontSizeMax = 72;
  /// Multiplies the font's line distance.
  float lineSpacing = 1;
  /// Sprites for "<sprite=N>", by index.
  std::vector<SpriteRef> spriteSheet;

  template <class Self>
  static void DescribeFields(FieldList<Self>& f) {
    Graphic::DescribeFields(f);
    f.Add("text", &Text::text);
    f.Add("font", &Text::font);
    f.Add("fontSize", &Text::fontSize);
    f.Add("bold", &Text::bold);
    f.Add("horizontalAlignment", &Text::horizontalAlignment);
    f.Add("verticalAlignment", &Text::verticalAlignment);
    f.Add("wrap", &Text::wrap);
    f.Add("richText", &Text::richText);
    f.Add("autoSize", &Text::autoSize);
    f.Add("fontSizeMin", &Text::fontSizeMin);
    f.Add("fontSizeMax", &Text::fontSizeMax);
    f.Add("lineSpacing", &Text::lineSpacing);
    f.Add("spriteSheet", &Text::spriteSheet);
  }

  Text();
  ~Text() override;

  void SetText(std::string s) { text = std::move(s); }

  /// Where the text goes when laid out in a rect, in the rect's (local) units.
  struct Layout {
    /// The font size used (after best fit).
    int fontSize = 0;
    int lineCount = 0;
    /// Size of the laid-out block: the widest line, and lines x line distance.
    float width = 0, height = 0;
    /// Each line's left edge and width.
    std::vector<Rect> lines;
    struct InlineSprite {
      int index = -1;
      Rect rect;
    };
    std::vector<InlineSprite> sprites;
  };
  /// The layout in the element's current rect, at interface scale.
  Layout Measure() const;
  Layout MeasureIn(const Rect& rect) const;
  /// The size the text needs: unwrapped when `wrapWidth` <= 0, else wrapped at that width.
  Vec2 GetPreferredSize(float wrapWidth = 0) const;
  float preferredWidth() const { return GetPreferredSize().x; }
  /// Height when wrapped at the current rect's width (unwrapped when wrap is off).
  float preferredHeight() const;

  void DrawElement(UiDrawContext& ctx, const Rect& rect) override;

  /// How many times this text was rasterised (diagnostics, tests).
  int rasterCount() const { return rasterCount_; }

 private:
  struct Raster;
  std::unique_ptr<Raster> raster_;
  int rasterCount_ = 0;
};

}  // namespace engine
