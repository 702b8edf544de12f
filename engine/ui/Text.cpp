/*
 * Lays out text, renders its glyphs into a cached texture and draws that texture with any inline
 * sprites on top. DrawElement picks a raster scale, asks Raster whether its content still matches,
 * rebuilds it if not and adds the quads. Measuring runs the same steps (FittedFontSize, LayOut,
 * Place, Describe) at scale 1 without touching the cache. Layout happens in raster pixels with y
 * down, while rects are in interface units with y up, so values are divided by the scale on the
 * way out.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/render/DrawList.h"
#include "engine/render/Texture.h"
#include "engine/ui/Font.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichText.h"

namespace engine {

STORYBET_REGISTER_COMPONENT(engine::Text, "Text")

namespace {

constexpr int kMaxTextureSide = 8192;

Affine2D UnitToRect(const Rect& r) {
  Affine2D m;
  m.a = r.width;
  m.d = r.height;
  m.tx = r.x;
  m.ty = r.y;
  return m;
}

/// Raster resolutions: the smallest step at or above the drawn scale.
float ScaleStep(float raw) {
  // A drawn scale of 1.2 uses 1.5, and anything above 4 uses 4. The raster is matched by this
  // step, so scale changes within one step reuse it.
  static const float kSteps[] = {0.25f, 0.5f, 0.75f, 1.0f, 1.5f, 2.0f, 3.0f, 4.0f};
  for (float s : kSteps)
    if (raw <= s + 1e-3f) return s;
  return kSteps[std::size(kSteps) - 1];
}

// Gives nullptr for an index outside the sheet, an empty slot, or a sprite without texture or
// height. The height check also guards the division in SpriteWidth.
const Sprite* SheetSprite(const Text& t, int index) {
  if (index < 0 || index >= int(t.spriteSheet.size())) return nullptr;
  const Sprite* s = t.spriteSheet[size_t(index)].get();
  return s && s->texture() && s->rect().height > 0 ? s : nullptr;
}

class FontMetrics : public TextMetrics {
 public:
  FontMetrics(const Text& t, int pixelSize) : text_(t), pixelSize_(pixelSize) {
    regular_ = Font::Get(t.font, pixelSize, false);
  }
  const Font* regular() const { return regular_.get(); }
  // The bold font is loaded on first use, and boldLoaded_ also remembers a failed load so that it
  // is not tried at each measurement. Bold text then falls back to the regular font.
  const Font* For(const TextStyle& s) const {
    if (!s.bold) return regular_.get();
    if (!boldLoaded_) {
      bold_ = Font::Get(text_.font, pixelSize_, true);
      boldLoaded_ = true;
    }
    return bold_ ? bold_.get() : regular_.get();
  }
  float Width(std::string_view utf8, const TextStyle& style) const override {
    const Font* f = For(style);
    return f ? float(f->Measure(utf8)) : 0.0f;
  }
  float SpriteWidth(int index) const override {
    const Sprite* s = SheetSprite(text_, index);
    // Sprites are as tall as the font's pixel size and keep their proportions: at 32 pixels, a 64
    // x 16 sprite is 128 wide.
    return s ? float(pixelSize_) * s->rect().width / s->rect().height : 0.0f;
  }

 private:
  const Text& text_;
  int pixelSize_;
  std::shared_ptr<Font> regular_;
  mutable std::shared_ptr<Font> bold_;
  mutable bool boldLoaded_ = false;
};

/// A text laid out at a raster scale: everything in raster pixels.
struct Laid {
  std::vector<TextLine> lines;
  int pixelSize = 0;
  float scale = 1;  // raster pixels per interface unit
  float lineHeight = 0;
  float fontHeight = 0;
  bool ok = false;
};

Laid LayOut(const Text& t, const FontMetrics& m, float maxWidthUnits, int pixelSize, float scale) {
  Laid l;
  l.pixelSize = pixelSize;
  l.scale = scale;
  const Font* f = m.regular();
  if (!f) return l;
  // Alpha is fixed at 1 here because DrawElement applies the text's own alpha when drawing, so a
  // fade needs no new raster.
  const TextStyle base{Color{t.color.r, t.color.g, t.color.b, 1}, t.bold};
  const std::vector<RichSpan> spans = ParseRichText(t.text, base, t.richText);
  // The width limit goes from interface units to raster pixels, the unit of the metrics; 0 turns
  // wrapping off.
  l.lines = BreakLines(spans, m, maxWidthUnits > 0 ? maxWidthUnits * scale : 0);
  l.lineHeight = float(f->lineSkip()) * (t.lineSpacing > 0 ? t.lineSpacing : 1.0f);
  l.fontHeight = float(f->height());
  l.ok = true;
  return l;
}

/// Lays out at `fontSize` and a raster scale near `scale` (the pixel size is whole).
Laid LayOutAt(const Text& t, float maxWidthUnits, int fontSize, float scale) {
  fontSize = std::max(1, fontSize);
  // Rounding the pixel size changes the true scale, so the scale is derived back from it. Font
  // size 15 at 1.5 gives 22.5, rounded to 23, and a scale of 23 / 15, about 1.533. Using 1.5 would
  // let the wrap width and the glyphs disagree.
  const int px = std::max(1, int(std::lround(float(fontSize) * scale)));
  FontMetrics m(t, px);
  return LayOut(t, m, maxWidthUnits, px, float(px) / float(fontSize));
}

float WidestLine(const Laid& l) {
  float w = 0;
  for (auto& line : l.lines) w = std::max(w, line.width);
  return w;
}

// Binary search for the largest size that fits, on the assumption that a smaller size fits
// whenever a larger one does. From 10 to 40 it tries 25, then 33 if that fits. `best` starts at
// the minimum, which is therefore the answer when nothing fits. Trying sizes at scale 1 keeps the
// choice independent of the zoom.
int FittedFontSize(const Text& t, const Rect& rect) {
  if (!t.autoSize) return std::max(1, t.fontSize);
  int lo = std::max(1, t.fontSizeMin), hi = std::max(lo, t.fontSizeMax), best = lo;
  while (lo <= hi) {
    const int mid = lo + (hi - lo) / 2;
    const Laid l = LayOutAt(t, t.wrap ? rect.width : 0, mid, 1);
    // With wrapping on, the lines are already broken to the width, so only the height is tested.
    // Half a unit is allowed for rounding.
    const bool fits = l.ok && float(l.lines.size()) * l.lineHeight <= rect.height + 0.5f &&
                      (t.wrap || WidestLine(l) <= rect.width + 0.5f);
    if (fits) {
      best = mid;
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  return best;
}

/// Placement of a laid-out text in a rect of `size`: offsets from the rect's bottom-left corner.
struct Placement {
  float top = 0;                // block top, interface units
  std::vector<float> lineLeft;  // per line, raster pixels from the rect's left edge
};

// In a rect 100 high, a block of 40 set to Middle has its top at 70 and its bottom at 30. A block
// larger than the rect is not clamped: it sticks out on the sides away from its alignment.
Placement Place(const Text& t, const Laid& l, Vec2 size) {
  Placement p;
  const float s = l.scale;
  const float blockHeight = float(l.lines.size()) * l.lineHeight / s;
  switch (t.verticalAlignment) {
    case VerticalAlignment::Top: p.top = size.y; break;
    case VerticalAlignment::Middle: p.top = size.y * 0.5f + blockHeight * 0.5f; break;
    case VerticalAlignment::Bottom: p.top = blockHeight; break;
  }
  const float area = size.x * s;
  for (auto& line : l.lines) {
    switch (t.horizontalAlignment) {
      case HorizontalAlignment::Left: p.lineLeft.push_back(0); break;
      case HorizontalAlignment::Center: p.lineLeft.push_back((area - line.width) * 0.5f); break;
      case HorizontalAlignment::Right: p.lineLeft.push_back(area - line.width); break;
    }
  }
  return p;
}

Text::Layout Describe(const Text& t, const Laid& l, const Placement& p, int fontSize, Vec2 origin) {
  Text::Layout out;
  out.fontSize = fontSize;
  if (!l.ok) return out;
  const float s = l.scale;
  const float lineH = l.lineHeight / s;
  out.lineCount = int(l.lines.size());
  out.height = float(l.lines.size()) * lineH;
  out.width = WidestLine(l) / s;
  const float spriteH = float(l.pixelSize) / s;
  for (size_t i = 0; i < l.lines.size(); ++i) {
    const float lineTop = origin.y + p.top - float(i) * lineH;
    const float left = origin.x + p.lineLeft[i] / s;
    out.lines.push_back({left, lineTop - lineH, l.lines[i].width / s, lineH});
    // Sprites are centred on the font's height, not on the line's, so lineSpacing does not shift
    // them against the letters.
    const float mid = lineTop - l.fontHeight / (2 * s);
    for (auto& piece : l.lines[i].pieces)
      if (piece.sprite >= 0 && SheetSprite(t, piece.sprite))
        out.sprites.push_back({piece.sprite, {left + piece.x / s, mid - spriteH * 0.5f, piece.width / s, spriteH}});
  }
  return out;
}

}  // namespace

// ------------------------------------------------------------------ the cached raster

struct Text::Raster {
  // What it was made from.
  std::string text, font;
  int fontSize = 0, fontSizeMin = 0, fontSizeMax = 0;
  bool bold = false, wrap = false, rich = false, autoSize = false;
  HorizontalAlignment h = HorizontalAlignment::Left;
  VerticalAlignment v = VerticalAlignment::Top;
  float lineSpacing = 1;
  float r = 0, g = 0, b = 0;
  float width = 0, height = 0;
  float scale = 0;
  // Kept only to compare addresses; the sprites are not read through these pointers.
  std::vector<const Sprite*> sheet;

  // What it holds, relative to the rect's bottom-left corner.
  std::shared_ptr<Texture> texture;
  Rect textureRect;
  std::vector<Layout::InlineSprite> sprites;

  // The text's alpha is left out on purpose, as it is not part of the raster. The floats are
  // compared exactly, so the slightest change of size rebuilds.
  bool Matches(const Text& t, Vec2 size, float s) const {
    if (scale != s || width != size.x || height != size.y || fontSize != t.fontSize || bold != t.bold ||
        wrap != t.wrap || rich != t.richText || autoSize != t.autoSize || h != t.horizontalAlignment ||
        v != t.verticalAlignment || lineSpacing != t.lineSpacing || r != t.color.r || g != t.color.g ||
        b != t.color.b || text != t.text || font != t.font || sheet.size() != t.spriteSheet.size())
      return false;
    // The size limits matter only while auto-sizing, so changing them otherwise costs no rebuild.
    if (autoSize && (fontSizeMin != t.fontSizeMin || fontSizeMax != t.fontSizeMax)) return false;
    for (size_t i = 0; i < sheet.size(); ++i)
      if (sheet[i] != t.spriteSheet[i].get()) return false;
    return true;
  }

  // Must store everything that Matches compares. A new property that affects the picture belongs
  // in both, or the text would go stale or be rebuilt at each draw.
  void Remember(const Text& t, Vec2 size, float s) {
    text = t.text;
    font = t.font;
    fontSize = t.fontSize;
    fontSizeMin = t.fontSizeMin;
    fontSizeMax = t.fontSizeMax;
    bold = t.bold;
    wrap = t.wrap;
    rich = t.richText;
    autoSize = t.autoSize;
    h = t.horizontalAlignment;
    v = t.verticalAlignment;
    lineSpacing = t.lineSpacing;
    r = t.color.r;
    g = t.color.g;
    b = t.color.b;
    width = size.x;
    height = size.y;
    scale = s;
    sheet.clear();
    for (auto& sp : t.spriteSheet) sheet.push_back(sp.get());
  }

  void Build(const Text& t, Vec2 size, float s) {
    // Remembered before the early returns below, so an empty result (no font, or a texture too
    // large) is kept too and not attempted again until an input changes.
    Remember(t, size, s);
    texture.reset();
    sprites.clear();
    if (t.text.empty()) return;
    const int fs = FittedFontSize(t, {0, 0, size.x, size.y});
    const int px = std::max(1, int(std::lround(float(fs) * s)));
    FontMetrics m(t, px);
    const Laid l = LayOut(t, m, t.wrap ? size.x : 0, px, float(px) / float(fs));
    if (!l.ok) return;
    const Placement p = Place(t, l, size);
    // Taken before the glyph bounds, because text made only of sprites returns at the bounds check
    // without a texture.
    sprites = Describe(t, l, p, fs, {0, 0}).sprites;

    // Bounds of the glyph runs in raster pixels (x from the rect's left, y down from the block top).
    float minX = 1e30f, maxX = -1e30f;
    for (size_t i = 0; i < l.lines.size(); ++i)
      for (auto& piece : l.lines[i].pieces)
        if (piece.sprite < 0 && !piece.text.empty()) {
          minX = std::min(minX, p.lineLeft[i] + piece.x);
          maxX = std::max(maxX, p.lineLeft[i] + piece.x + piece.width);
        }
    // Still the starting values: there is no glyph run to render.
    if (minX > maxX) return;
    minX = std::floor(minX);
    const int pad = 1;
    const int w = int(std::ceil(maxX - minX)) + 2 * pad;
    // The last line needs only the font's height, not a full line step. Three lines with a step of
    // 24 and a font height of 20 take 2 * 24 + 20 = 68, plus 2 of padding.
    const int hgt = int(std::ceil(float(l.lines.size() - 1) * l.lineHeight + l.fontHeight)) + 2 * pad;
    if (w <= 0 || hgt <= 0 || w > kMaxTextureSide || hgt > kMaxTextureSide) return;

    std::vector<float> rgba(size_t(w) * size_t(hgt) * 4, 0.0f);
    std::vector<uint8_t> coverage;
    for (size_t i = 0; i < l.lines.size(); ++i) {
      // Rounded from the exact offset for each line, so errors do not add up. A line height of
      // 20.4 puts the first three lines at rows 1, 21 and 42.
      const int top = int(std::lround(float(i) * l.lineHeight)) + pad;
      for (auto& piece : l.lines[i].pieces) {
        if (piece.sprite >= 0 || piece.text.empty()) continue;
        int cw = 0, ch = 0;
        // For cannot return null here: LayOut only succeeds with a regular font, which is also the
        // fallback for bold.
        if (!m.For(piece.style)->RenderCoverage(piece.text, coverage, cw, ch)) continue;
        const int left = int(std::lround(p.lineLeft[i] + piece.x - minX)) + pad;
        const Color c = piece.style.color;
        for (int y = 0; y < ch; ++y) {
          const int dy = top + y;
          // A rendered run can reach past its measured box, so pixels outside the texture are
          // skipped, here by row and below by column.
          if (dy < 0 || dy >= hgt) continue;
          for (int x = 0; x < cw; ++x) {
            const int dx = left + x;
            const uint8_t cov = coverage[size_t(y) * size_t(cw) + size_t(x)];
            if (cov == 0 || dx < 0 || dx >= w) continue;
            // "Over" in straight alpha: runs may overlap by a pixel where glyphs overhang.
            float* d = &rgba[(size_t(dy) * size_t(w) + size_t(dx)) * 4];
            const float sa = c.a * float(cov) / 255.0f;
            const float oa = sa + d[3] * (1 - sa);
            // A colour tag may have zero alpha; over an empty pixel that would divide by zero
            // below.
            if (oa <= 0) continue;
            for (int k = 0; k < 3; ++k) {
              const float sc = k == 0 ? c.r : k == 1 ? c.g : c.b;
              // Each colour is weighted by its share of the resulting alpha. Half coverage over an
              // existing 0.5 gives oa = 0.75, of which the new colour holds 0.5 / 0.75, two
              // thirds, and the old one third.
              d[k] = (sc * sa + d[k] * d[3] * (1 - sa)) / oa;
            }
            d[3] = oa;
          }
        }
      }
    }
    std::vector<uint32_t> pixels(size_t(w) * size_t(hgt));
    for (size_t i = 0; i < pixels.size(); ++i)
      pixels[i] = PackColor({rgba[i * 4], rgba[i * 4 + 1], rgba[i * 4 + 2], rgba[i * 4 + 3]});
    texture = Texture::FromStraight(w, hgt, pixels.data(), "Text");
    const float tw = float(w) / l.scale, th = float(hgt) / l.scale;
    // The texture begins one padding pixel above the block's top and extends downwards. With p.top
    // 70, scale 2 and 42 rows, the top is 70.5, the height 21 and the rect's y 49.5.
    const float topUnits = p.top + float(pad) / l.scale;
    textureRect = {(minX - float(pad)) / l.scale, topUnits - th, tw, th};
  }
};

// Constructor and destructor stand below Raster because destroying the owned raster needs its
// complete type.
Text::Text() = default;
Text::~Text() = default;

Text::Layout Text::MeasureIn(const Rect& rect) const {
  if (text.empty()) return {};
  const int fs = FittedFontSize(*this, rect);
  const Laid l = LayOutAt(*this, wrap ? rect.width : 0, fs, 1);
  const Placement p = Place(*this, l, {rect.width, rect.height});
  return Describe(*this, l, p, fs, {rect.x, rect.y});
}

Text::Layout Text::Measure() const { return MeasureIn(rect()); }

// Uses fontSize even when autoSize is on. At scale 1 a raster pixel equals an interface unit, so
// the sums need no conversion. A wrapWidth of 0 or less leaves lines unwrapped.
Vec2 Text::GetPreferredSize(float wrapWidth) const {
  if (text.empty()) return {};
  const Laid l = LayOutAt(*this, wrapWidth, fontSize, 1);
  if (!l.ok) return {};
  return {WidestLine(l), float(l.lines.size()) * l.lineHeight};
}

float Text::preferredHeight() const { return GetPreferredSize(wrap ? rect().width : 0).y; }

void Text::DrawElement(UiDrawContext& ctx, const Rect& r) {
  if (text.empty()) return;
  const Color t = tint();
  const float alpha = color.a * t.a * ctx.alpha;
  // Fully transparent text leaves before the raster is built, so hidden text costs no rendering.
  if (alpha <= 0) return;
  const Affine2D toSpace = LocalToSpace(ctx);
  const Affine2D toDevice = ctx.list.spaceToDevice() * toSpace;
  // The length of the transformed x axis, so rotation does not alter the chosen resolution.
  const float s = ScaleStep(std::sqrt(toDevice.a * toDevice.a + toDevice.b * toDevice.b));
  const Vec2 size{r.width, r.height};
  if (!raster_) raster_ = std::make_unique<Raster>();
  // rasterCount_ is 0 until the first build, which keeps a new Raster's default values from
  // passing as a match.
  if (rasterCount_ == 0 || !raster_->Matches(*this, size, s)) {
    raster_->Build(*this, size, s);
    ++rasterCount_;
  }
  // The text's own colour is already in the raster, so only the tint and the combined alpha are
  // applied here. Sprites therefore take the tint but not the text colour.
  const Color tinted{t.r, t.g, t.b, alpha};
  if (const Texture* tex = raster_->texture.get()) {
    Rect q = raster_->textureRect;
    // Raster positions count from the rect's bottom-left corner. Adding r's origin here means a
    // changed pivot moves the quads without a rebuild.
    q.x += r.x;
    q.y += r.y;
    ctx.list.AddQuad(*tex, {0, 0, float(tex->width()), float(tex->height())}, toSpace * UnitToRect(q), tinted);
  }
  for (const Layout::InlineSprite& is : raster_->sprites) {
    // Looked up again at each draw, since Matches compares sprite pointers but not whether their
    // textures are still there.
    const Sprite* sp = SheetSprite(*this, is.index);
    if (!sp) continue;
    Rect q = is.rect;
    q.x += r.x;
    q.y += r.y;
    ctx.list.AddQuad(*sp->texture(), sp->rect(), toSpace * UnitToRect(q), tinted);
  }
}

}  // namespace engine
