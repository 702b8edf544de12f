#pragma once
// Sprites: a region of a texture with a pivot, a pixels-per-unit density and optional 9-slice
// borders; and the library that finds them by name.
//
// A sprite name "ui/Coin" resolves, in this order, to
//   1. a sprite registered in code under that name (Sprites::Register),
//   2. assets/sprites/ui/Coin.json: either a vector drawing (see VectorArt.h) or an image region,
//        { "image": "ui/atlas.png", "rect": [x, y, w, h] }       (rect in pixels, y down; default the whole image)
//      both with the optional keys "pixelsPerUnit" (default 100), "pivot" ([0.5, 0.5]: the centre;
//      [0, 0] is the bottom-left) and "border" ([left, bottom, right, top] in pixels, for sliced drawing),
//   3. assets/sprites/ui/Coin.png, the whole image with the defaults,
//   4. the built-in sprites "Builtin/White" (a white square) and "Builtin/Circle" (a white disc).
// Results are cached by name; a missing sprite logs one error and resolves to none.
#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Registry.h"

namespace engine {

class Texture;
struct VectorImage;

/// How a sprite fills a rectangle: stretched, 9-sliced by its borders, or repeated.
enum class SpriteDrawMode : uint8_t { Simple = 0, Sliced = 1, Tiled = 2 };

/// 9-slice insets in texels.
struct Border {
  float left = 0, bottom = 0, right = 0, top = 0;
  bool IsZero() const { return left == 0 && bottom == 0 && right == 0 && top == 0; }
};

class Sprite {
 public:
  /// `rect` is in texels of `texture` (y down from its top-left); `pivot` is normalised over the
  /// rect ((0, 0) bottom-left, (1, 1) top-right).
  Sprite(std::string name, std::shared_ptr<const Texture> texture, Rect rect, Vec2 pivot = {0.5f, 0.5f},
         float pixelsPerUnit = 100, Border border = {});
  ~Sprite();
  /// The whole texture.
  static std::shared_ptr<Sprite> FromTexture(std::shared_ptr<const Texture> texture, std::string name = {},
                                             float pixelsPerUnit = 100, Vec2 pivot = {0.5f, 0.5f});
  /// A drawing, rasterised when its texture is first asked for (a scene names many sprites that a
  /// headless run never draws); its canvas units count as pixels for `pixelsPerUnit`, whatever its
  /// scale. None for an empty canvas.
  static std::shared_ptr<Sprite> FromVector(VectorImage image, std::string name, float pixelsPerUnit = 100,
                                            Vec2 pivot = {0.5f, 0.5f}, Border border = {});

  const std::string& name() const { return name_; }
  /// The texture; a drawing's is made on the first call (from any thread), none if that failed.
  const std::shared_ptr<const Texture>& texture() const;
  /// The texture has been made (always so for a sprite cut from an image).
  bool painted() const { return painted_.load(std::memory_order_acquire); }
  const Rect& rect() const { return rect_; }
  Vec2 pivot() const { return pivot_; }
  /// Texels per world unit.
  float pixelsPerUnit() const { return pixelsPerUnit_; }
  /// Borders in texels.
  const Border& border() const { return border_; }
  /// Size in world units at scale 1.
  Vec2 size() const { return {rect_.width / pixelsPerUnit_, rect_.height / pixelsPerUnit_}; }

  /// Ratio between the texel densities of a drawing's finer rasters.
  static constexpr float kSizeStep = 1.5f;
  /// The sprite to draw where one of its texels covers `pixelsPerTexel` device pixels: itself, or,
  /// for a drawing magnified more than kSizeStep, the same drawing rasterised that much finer
  /// (same size, pivot and borders in world units). A finer raster is made within the frame's
  /// RasterBudget (until then the finest one made so far stands in) and kept for later draws.
  const Sprite& ForMagnification(float pixelsPerTexel) const;

 private:
  std::string name_;
  mutable std::shared_ptr<const Texture> texture_;
  /// The drawing still to rasterise, dropped once it has been.
  mutable std::unique_ptr<VectorImage> pending_;
  mutable std::once_flag rasterised_;
  mutable std::atomic<bool> painted_{true};
  /// A drawing's source (kept for its finer rasters) and those rasters, by level from 1.
  std::shared_ptr<const VectorImage> source_;
  Border canvasBorder_;
  mutable std::mutex sizedMutex_;
  mutable std::vector<std::shared_ptr<const Sprite>> sized_;
  Rect rect_;
  Vec2 pivot_;
  float pixelsPerUnit_;
  Border border_;
};

/// The sprite library: process-wide, cached by name.
class Sprites {
 public:
  /// The sprite of that name (see above), or nullptr.
  static std::shared_ptr<const Sprite> Get(const std::string& name);
  /// Makes `sprite` answer to `name`, replacing any cached one.
  static void Register(const std::string& name, std::shared_ptr<const Sprite> sprite);
  /// A texture by image path under assets/sprites/ (cached; shared by the sprites cut from it).
  static std::shared_ptr<const Texture> GetTexture(const std::string& imagePath);
  /// Window runs: a vector sprite is painted when it is first read (on the loader's worker for
  /// scenes loaded in the background) rather than on its first draw, which would cost the frame
  /// in which new art appears. Off by default: headless runs paint only what a screenshot draws.
  static void SetRasterizeOnRead(bool rasterize);
  /// Forgets every cached and registered sprite (tests).
  static void Clear();
  /// Reads a sprite description (the JSON form above) without touching the cache. `file` and the
  /// JSON pointers appear in the errors.
  static std::shared_ptr<const Sprite> FromJson(const std::string& name, const Json& value, ReadContext& ctx);

 private:
  static std::shared_ptr<const Sprite> Read(const std::string& name);
};

/// A sprite held by a component: it is serialised as its name and resolved on first use.
class SpriteRef {
 public:
  SpriteRef() = default;
  SpriteRef(std::string name) : name_(std::move(name)) {}
  SpriteRef(const char* name) : name_(name) {}
  SpriteRef(std::shared_ptr<const Sprite> sprite);
  SpriteRef(std::shared_ptr<Sprite> sprite) : SpriteRef(std::shared_ptr<const Sprite>(std::move(sprite))) {}

  const std::string& name() const { return name_; }
  /// The sprite, or nullptr when there is none (or the name does not resolve).
  const Sprite* get() const;
  std::shared_ptr<const Sprite> shared() const;
  explicit operator bool() const { return get() != nullptr; }
  const Sprite* operator->() const { return get(); }
  bool operator==(const SpriteRef& o) const { return get() == o.get() && name_ == o.name_; }

 private:
  std::string name_;
  mutable std::shared_ptr<const Sprite> sprite_;
  mutable bool resolved_ = false;
};

template <>
struct FieldTraits<SpriteRef> {
  /// A sprite name, or null for none.
  static bool Read(const Json& v, SpriteRef& out, ReadContext& ctx);
  static Json Write(const SpriteRef& v);
  static void Copy(const SpriteRef& s, SpriteRef& d, const CopyContext&) { d = s; }
};

namespace detail {
/// Reads an enumeration given by name (one of `names`, in value order) or by number.
bool ReadEnum(const Json& v, int& out, std::initializer_list<const char*> names, ReadContext& ctx);
Json WriteEnum(int value, std::initializer_list<const char*> names);
}  // namespace detail

/// Enumerations of the render components read as names ("Sliced") or numbers.
#define STORYBET_ENUM_FIELD(Enum, ...)                                                  \
  template <>                                                                           \
  struct FieldTraits<Enum> {                                                            \
    static bool Read(const Json& v, Enum& out, ReadContext& ctx) {                      \
      int i = 0;                                                                        \
      if (!detail::ReadEnum(v, i, {__VA_ARGS__}, ctx)) return false;                    \
      out = static_cast<Enum>(i);                                                       \
      return true;                                                                      \
    }                                                                                   \
    static Json Write(Enum v) { return detail::WriteEnum(static_cast<int>(v), {__VA_ARGS__}); } \
    static void Copy(const Enum& s, Enum& d, const CopyContext&) { d = s; }             \
  };

STORYBET_ENUM_FIELD(SpriteDrawMode, "Simple", "Sliced", "Tiled")

}  // namespace engine
