/*
 * Finds TrueType files, opens them with SDL_ttf and keeps the faces in a process-wide map for
 * measuring and rasterising text. Font::Get is the way in: under one mutex it looks in the map,
 * locates the file, starts SDL_ttf when first needed and copies the face's metrics. Failed lookups
 * are kept in the map too.
 */
#include "engine/ui/Font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <map>
#include <mutex>
#include <set>
#include <tuple>

#include "engine/io/Log.h"
#include "engine/io/Paths.h"

namespace engine {

namespace {

const char* kSystemFontDir = "/usr/share/fonts/truetype/dejavu";

std::mutex& FontMutex() {
  static std::mutex m;
  return m;
}

// The static initialiser runs once, so a failed start is remembered and not tried again.
bool EnsureTtf() {
  static bool ok = [] {
    if (TTF_WasInit() || TTF_Init() == 0) return true;
    Log::Error(std::string("Font: SDL_ttf could not start: ") + TTF_GetError());
    return false;
  }();
  return ok;
}

std::filesystem::path FindFile(const std::string& name) {
  // Names that fail the path check resolve to nothing before any path is built from them.
  if (name.empty() || !Paths::IsSafeRelative(name)) return {};
  if (auto p = Paths::FindAsset("fonts/" + name + ".ttf")) return *p;
  // The error_code overload makes a failed file query return false instead of throwing.
  std::error_code ec;
  std::filesystem::path sys = std::filesystem::path(kSystemFontDir) / (name + ".ttf");
  if (std::filesystem::is_regular_file(sys, ec)) return sys;
  return {};
}

}  // namespace

std::filesystem::path Font::Locate(const std::string& requested, bool bold, bool& synthesizeBold) {
  const std::string name = requested.empty() ? kDefaultName : requested;
  synthesizeBold = false;
  if (bold) {
    if (auto p = FindFile(name + "-Bold"); !p.empty()) return p;
    // Stays set even when the regular face is missing too, so test the returned path first.
    synthesizeBold = true;
  }
  return FindFile(name);
}

std::shared_ptr<Font> Font::Get(const std::string& name, int pixelSize, bool bold) {
  // Sizes below 1 are raised before the key is built, so they share the entry for size 1.
  if (pixelSize < 1) pixelSize = 1;
  std::lock_guard<std::mutex> lock(FontMutex());
  static std::map<std::tuple<std::string, int, bool>, std::shared_ptr<Font>> cache;
  static std::set<std::string> reported;
  const auto key = std::make_tuple(name, pixelSize, bold);
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  std::shared_ptr<Font> font;
  bool synth = false;
  const std::filesystem::path file = Locate(name, bold, synth);
  if (file.empty()) {
    // Reported per name, so a missing font asked for at ten sizes logs one error.
    if (reported.insert(name).second) Log::Error("Font: no font file for '" + (name.empty() ? std::string(kDefaultName) : name) + "'");
  } else if (EnsureTtf()) {
    TTF_Font* f = TTF_OpenFont(file.string().c_str(), pixelSize);
    if (!f) {
      if (reported.insert(name).second) Log::Error("Font: cannot open " + file.string() + ": " + TTF_GetError());
    } else {
      if (synth) TTF_SetFontStyle(f, TTF_STYLE_BOLD);
      font.reset(new Font());
      font->font_ = f;
      font->pixelSize_ = pixelSize;
      font->ascent_ = TTF_FontAscent(f);
      font->descent_ = TTF_FontDescent(f);
      font->height_ = TTF_FontHeight(f);
      font->lineSkip_ = TTF_FontLineSkip(f);
    }
  }
  // A null result is stored as well: later calls skip the disk search, and a file added afterwards
  // is not picked up by this process.
  cache[key] = font;
  return font;
}

Font::~Font() {
  // Fonts live in a process-wide cache; SDL_ttf may already be shut down at exit.
  if (font_ && TTF_WasInit()) TTF_CloseFont(font_);
}

int Font::Measure(std::string_view utf8) const {
  if (!font_ || utf8.empty()) return 0;
  // SDL_ttf needs a terminated string, which a string_view does not promise.
  const std::string s(utf8);
  int w = 0, h = 0;
  if (TTF_SizeUTF8(font_, s.c_str(), &w, &h) != 0) return 0;
  return w;
}

bool Font::RenderCoverage(std::string_view utf8, std::vector<uint8_t>& coverage, int& width, int& height) const {
  width = height = 0;
  coverage.clear();
  if (!font_ || utf8.empty()) return false;
  const std::string s(utf8);
  // The glyphs are drawn in opaque white, so the alpha channel alone carries the coverage.
  SDL_Surface* glyphs = TTF_RenderUTF8_Blended(font_, s.c_str(), SDL_Color{255, 255, 255, 255});
  if (!glyphs) return false;
  // RGBA32 fixes the byte order in memory on every platform, which puts alpha at byte 3 of each
  // pixel.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(glyphs);
  if (!rgba) return false;
  width = rgba->w;
  height = rgba->h;
  coverage.resize(size_t(width) * size_t(height));
  SDL_LockSurface(rgba);
  for (int y = 0; y < height; ++y) {
    // Rows are stepped by pitch, which may exceed width * 4. At width 5, pixel (2, 1) is read from
    // byte 11 of its row and stored at index 7.
    const uint8_t* row = static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch);
    for (int x = 0; x < width; ++x) coverage[size_t(y) * size_t(width) + size_t(x)] = row[x * 4 + 3];
  }
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return true;
}

}  // namespace engine
