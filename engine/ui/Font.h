#pragma once
// TrueType faces at given pixel sizes, through SDL2_ttf, shared and cached by (file, size, bold).
//
// A font name resolves to assets/fonts/<name>.ttf, then to the system's DejaVu folder
// (/usr/share/fonts/truetype/dejavu/<name>.ttf, Debian package fonts-dejavu-core); "" means
// "DejaVuSans". Bold uses "<name>-Bold.ttf" when it exists, else the face is emboldened.
// A name that resolves to no file logs one error and gives no font: texts then draw nothing.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

struct _TTF_Font;

namespace engine {

class Font {
 public:
  static constexpr const char* kDefaultName = "DejaVuSans";

  /// The face at `pixelSize` (>= 1), or nullptr when it cannot be found or opened.
  static std::shared_ptr<Font> Get(const std::string& name, int pixelSize, bool bold);
  /// The file a name resolves to (empty when none); `synthesizeBold` is set when bold must be faked.
  static std::filesystem::path Locate(const std::string& name, bool bold, bool& synthesizeBold);

  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  int pixelSize() const { return pixelSize_; }
  /// Pixels above the baseline, and below it (negative).
  int ascent() const { return ascent_; }
  int descent() const { return descent_; }
  /// ascent - descent: the height of a rendered line.
  int height() const { return height_; }
  /// Recommended distance between baselines.
  int lineSkip() const { return lineSkip_; }

  /// Advance width of a UTF-8 string in pixels.
  int Measure(std::string_view utf8) const;
  /// Renders a UTF-8 string as coverage (0..255 per pixel, rows from the top), `height()` rows.
  bool RenderCoverage(std::string_view utf8, std::vector<uint8_t>& coverage, int& width, int& height) const;

 private:
  Font() = default;
  _TTF_Font* font_ = nullptr;
  int pixelSize_ = 0;
  int ascent_ = 0, descent_ = 0, height_ = 0, lineSkip_ = 0;
};

}  // namespace engine
