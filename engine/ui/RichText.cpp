/*
 * Turns marked-up text into styled spans, then breaks the spans into lines of positioned pieces.
 * ParseRichText walks the characters, and its Parser gathers them until a tag changes the style.
 * BreakLines collects words, which may run across several spans, and hands them to a LineBuilder
 * that tracks the position on the current line. Sizes come only from the caller's TextMetrics, so
 * widths, maxWidth and the results share its unit.
 */
#include "engine/ui/RichText.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace engine {

// Reads the length from the high bits: 0xE2 begins with 1110 and gives 3. Continuation bytes and
// other invalid leads give 1, so loops that step by this length always advance.
int Utf8Length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead >> 5) == 0x6) return 2;
  if ((lead >> 4) == 0xE) return 3;
  if ((lead >> 3) == 0x1E) return 4;
  return 1;
}

namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '"' || s.front() == '\'')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '"' || s.back() == '\'')) s.remove_suffix(1);
  return s;
}

// Quotes and spaces around the value are ignored, as is letter case. An unknown name leaves `out`
// untouched.
bool ParseColorValue(std::string_view value, Color& out) {
  const std::string v = Lower(Trim(value));
  if (!v.empty() && v[0] == '#') return Color::FromHex(v.c_str(), out);
  struct Named {
    const char* name;
    Color color;
  };
  static const Named kNames[] = {{"black", {0, 0, 0, 1}},  {"white", {1, 1, 1, 1}},    {"red", {1, 0, 0, 1}},
                                 {"green", {0, 1, 0, 1}},  {"blue", {0, 0, 1, 1}},     {"yellow", {1, 1, 0, 1}},
                                 {"orange", {1, 0.5f, 0, 1}}};
  for (const Named& n : kNames)
    if (v == n.name) {
      out = n.color;
      return true;
    }
  return false;
}

bool ParseIndex(std::string_view value, int& out) {
  value = Trim(value);
  // Six digits at most keep n within an int. Signs are refused too, so a parsed index cannot be
  // mistaken for the -1 that marks a text span.
  if (value.empty() || value.size() > 6) return false;
  int n = 0;
  for (char c : value) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + (c - '0');
  }
  out = n;
  return true;
}

class Parser {
 public:
  Parser(const TextStyle& base, std::vector<RichSpan>& out) : base_(base), out_(out) {}

  // The innermost open colour wins. Bold is a count, so nested <b> tags need as many closings, and
  // no tag can switch off a bold base.
  TextStyle Style() const {
    TextStyle s = base_;
    if (!colors_.empty()) s.color = colors_.back();
    s.bold = base_.bold || bold_ > 0;
    return s;
  }
  void Char(char c) { pending_ += c; }
  void Flush() {
    if (pending_.empty()) return;
    const TextStyle s = Style();
    // Joins text to the span before it when the style came out the same, so "a<b></b>c" yields the
    // single span "ac".
    if (!out_.empty() && out_.back().sprite < 0 && out_.back().style == s) out_.back().text += pending_;
    else out_.push_back({pending_, s, -1});
    pending_.clear();
  }
  /// Applies a tag (the text between '<' and '>'); false when it is not one.
  bool Tag(std::string_view tag) {
    const std::string t = Lower(tag);
    if (t == "b") {
      // Characters gathered so far belong to the old style, so they are flushed before the style
      // changes, here and in the other tags.
      Flush();
      ++bold_;
      return true;
    }
    if (t == "/b") {
      if (bold_ == 0) return false;
      Flush();
      --bold_;
      return true;
    }
    if (t == "/color") {
      if (colors_.empty()) return false;
      Flush();
      colors_.pop_back();
      return true;
    }
    if (t.rfind("color=", 0) == 0) {
      Color c;
      // The value is checked before anything is flushed or pushed, so a refused tag leaves the
      // style as it was.
      if (!ParseColorValue(tag.substr(6), c)) return false;
      Flush();
      colors_.push_back(c);
      return true;
    }
    int index = -1;
    if (t.rfind("sprite=", 0) == 0) {
      if (!ParseIndex(tag.substr(7), index)) return false;
    } else if (t.rfind("sprite index=", 0) == 0) {
      if (!ParseIndex(tag.substr(13), index)) return false;
    } else {
      return false;
    }
    Flush();
    out_.push_back({std::string(), Style(), index});
    return true;
  }

 private:
  TextStyle base_;
  std::vector<RichSpan>& out_;
  std::vector<Color> colors_;
  int bold_ = 0;
  std::string pending_;
};

}  // namespace

std::vector<RichSpan> ParseRichText(std::string_view text, const TextStyle& base, bool rich) {
  std::vector<RichSpan> out;
  if (!rich) {
    if (!text.empty()) out.push_back({std::string(text), base, -1});
    return out;
  }
  Parser p(base, out);
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '<') {
      const size_t close = text.find('>', i + 1);
      if (close != std::string_view::npos && p.Tag(text.substr(i + 1, close - i - 1))) {
        i = close + 1;
        continue;
      }
    }
    // After a refused tag only its '<' is taken as text and the scan goes on right behind it. In
    // "1 < 2 <b>x</b>" the first try reads " 2 <b" and fails, yet the real <b> is still found.
    p.Char(text[i]);
    ++i;
  }
  p.Flush();
  return out;
}

// ------------------------------------------------------------------ line breaking

namespace {

// Fills one line at a time. x_ is the width used on the last line, and spaces wait in
// pendingSpace_ until a word follows, so those at the end of a line never reach its width. There
// is at least one line from the start, which keeps lines_.back() valid and gives empty text one
// empty line.
class LineBuilder {
 public:
  LineBuilder(const TextMetrics& m, float maxWidth) : m_(m), maxWidth_(maxWidth) { lines_.emplace_back(); }

  void Space(float width) { pendingSpace_ += width; }
  void NewLine() {
    lines_.back().width = x_;
    lines_.emplace_back();
    x_ = 0;
    pendingSpace_ = 0;
  }
  /// One unbreakable run of pieces (a word, possibly in several styles, sprites included).
  void Word(std::vector<TextPiece> pieces) {
    float w = 0;
    for (auto& p : pieces) w += p.width;
    const bool wrap = maxWidth_ > 0;
    // With maxWidth 100, x_ 60, a space of 5 and a word of 40, the sum 105 wraps. An empty line
    // does not wrap: its leading spaces indent the word instead. kSlack absorbs rounding in the
    // summed widths.
    if (!LineEmpty() && wrap && x_ + pendingSpace_ + w > maxWidth_ + kSlack) {
      NewLine();  // the spaces before the word vanish at the break
    } else {
      x_ += pendingSpace_;
    }
    pendingSpace_ = 0;
    // True when the word is too wide even for a fresh line, or for the room left behind leading
    // spaces.
    if (wrap && x_ + w > maxWidth_ + kSlack) {
      SplitWord(std::move(pieces));
      return;
    }
    for (auto& p : pieces) Place(std::move(p));
  }
  std::vector<TextLine> Finish() {
    lines_.back().width = x_;
    return std::move(lines_);
  }

 private:
  static constexpr float kSlack = 0.01f;
  // Leading spaces advance x_ without adding a piece, so both conditions are needed.
  bool LineEmpty() const { return lines_.back().pieces.empty() && x_ == 0; }
  void Place(TextPiece p) {
    p.x = x_;
    x_ += p.width;
    lines_.back().pieces.push_back(std::move(p));
  }
  /// A word wider than the room left: cut it between characters.
  void SplitWord(std::vector<TextPiece> pieces) {
    for (auto& p : pieces) {
      if (p.sprite >= 0) {
        if (!LineEmpty() && x_ + p.width > maxWidth_ + kSlack) NewLine();
        Place(std::move(p));
        continue;
      }
      std::string rest = std::move(p.text);
      while (!rest.empty()) {
        // The longest prefix that fits (at least one character on an empty line).
        size_t fit = 0, i = 0;
        while (i < rest.size()) {
          const size_t next = std::min(rest.size(), i + size_t(Utf8Length(static_cast<unsigned char>(rest[i]))));
          // Measures the whole prefix each time, not single characters. With 50 left and
          // characters 20 wide, prefixes of 20 and 40 fit and 60 does not, so two are taken.
          if (x_ + m_.Width(std::string_view(rest).substr(0, next), p.style) > maxWidth_ + kSlack) break;
          fit = next;
          i = next;
        }
        if (fit == 0) {
          // Nothing fits behind what is already here, so the same text is tried again on a new
          // line. If the line is empty, one character is taken however wide it is, or the loop
          // would never end.
          if (!LineEmpty()) {
            NewLine();
            continue;
          }
          fit = std::min(rest.size(), size_t(Utf8Length(static_cast<unsigned char>(rest[0]))));
        }
        TextPiece piece{rest.substr(0, fit), p.style, -1, 0, m_.Width(std::string_view(rest).substr(0, fit), p.style)};
        Place(std::move(piece));
        rest.erase(0, fit);
        if (!rest.empty()) NewLine();
      }
    }
  }

  const TextMetrics& m_;
  float maxWidth_;
  std::vector<TextLine> lines_;
  float x_ = 0;
  float pendingSpace_ = 0;
};

}  // namespace

std::vector<TextLine> BreakLines(const std::vector<RichSpan>& spans, const TextMetrics& metrics, float maxWidth) {
  LineBuilder b(metrics, maxWidth);
  std::vector<TextPiece> word;
  auto endWord = [&] {
    if (!word.empty()) b.Word(std::move(word));
    word.clear();
  };
  for (const RichSpan& span : spans) {
    if (span.sprite >= 0) {
      // A sprite joins the current word, so a line does not break between it and the letters
      // touching it.
      word.push_back({std::string(), span.style, span.sprite, 0, metrics.SpriteWidth(span.sprite)});
      continue;
    }
    const std::string& s = span.text;
    size_t i = 0;
    while (i < s.size()) {
      if (s[i] == '\n') {
        endWord();
        b.NewLine();
        ++i;
        continue;
      }
      if (s[i] == ' ') {
        endWord();
        size_t j = i;
        while (j < s.size() && s[j] == ' ') ++j;
        b.Space(metrics.Width(std::string_view(s).substr(i, j - i), span.style));
        i = j;
        continue;
      }
      size_t j = i;
      while (j < s.size() && s[j] != ' ' && s[j] != '\n') ++j;
      const std::string_view part = std::string_view(s).substr(i, j - i);
      // Same style as the piece before in this word: one piece (a word split only by tags stays whole).
      if (!word.empty() && word.back().sprite < 0 && word.back().style == span.style) {
        word.back().text += part;
        // Measured again as a whole, since a font may space joined characters differently from
        // separate runs.
        word.back().width = metrics.Width(word.back().text, span.style);
      } else {
        word.push_back({std::string(part), span.style, -1, 0, metrics.Width(part, span.style)});
      }
      i = j;
    }
  }
  endWord();
  return b.Finish();
}

}  // namespace engine
