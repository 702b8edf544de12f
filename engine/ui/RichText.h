#pragma once
// Rich text markup and line breaking, independent of any font back end.
//
// Tags: <color=#rrggbb> or <color=#rrggbbaa> (also a few names: black, white, red, green, blue,
// yellow, orange) ... </color>; <b> ... </b>; <sprite=N> (also <sprite index=N>), an inline icon
// from the text's sprite sheet. Tags nest; a closing tag with nothing open, and anything that is
// not one of these tags, is shown as written.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct TextStyle {
  Color color = Color::White();
  bool bold = false;
  bool operator==(const TextStyle&) const = default;
};

/// A run of text in one style, or (sprite >= 0) one inline sprite.
struct RichSpan {
  std::string text;
  TextStyle style;
  int sprite = -1;
};

/// Splits `text` at its tags; with `rich` off it is one plain span.
std::vector<RichSpan> ParseRichText(std::string_view text, const TextStyle& base, bool rich);

/// Sizes for line breaking, in any unit (the caller's pixels).
class TextMetrics {
 public:
  virtual ~TextMetrics() = default;
  virtual float Width(std::string_view utf8, const TextStyle& style) const = 0;
  virtual float SpriteWidth(int index) const = 0;
};

struct TextPiece {
  std::string text;
  TextStyle style;
  int sprite = -1;
  /// Offset from the line's start, and advance.
  float x = 0;
  float width = 0;
};

struct TextLine {
  std::vector<TextPiece> pieces;
  /// Up to the end of the last piece (spaces at the end of a line do not count).
  float width = 0;
};

/// Breaks at '\n' always, and with `maxWidth` > 0 at spaces so that lines fit (a word longer than a
/// line is cut between characters). Spaces at a break vanish; other spaces only advance.
std::vector<TextLine> BreakLines(const std::vector<RichSpan>& spans, const TextMetrics& metrics, float maxWidth);

/// Number of bytes of the UTF-8 sequence starting with `lead` (1 for stray bytes).
int Utf8Length(unsigned char lead);

}  // namespace engine
