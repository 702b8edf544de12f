/*
 * Turns names, images and vector drawings into sprites and paints the drawings only when their
 * pixels are needed. A lookup goes from SpriteRef through Sprites::Get to Read, which consults one
 * process-wide cache before it searches the asset files and then the built-ins. A drawing leaves
 * that path unpainted; the first call to texture() rasterises it, and ForMagnification adds finer
 * rasters under the frame's budget. Lookups share the library's mutex, while painting is guarded
 * per sprite. The end of the code reads and writes sprite references and enumerations as JSON.
 */
#include "engine/render/Sprite.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <sstream>

#include "engine/io/Log.h"
#include "engine/io/Paths.h"
#include "engine/render/RasterBudget.h"
#include "engine/render/Texture.h"
#include "engine/render/VectorArt.h"

namespace engine {

// A density that is not positive becomes 100, because size() divides by it.
Sprite::Sprite(std::string name, std::shared_ptr<const Texture> texture, Rect rect, Vec2 pivot, float pixelsPerUnit,
               Border border)
    : name_(std::move(name)),
      texture_(std::move(texture)),
      rect_(rect),
      pivot_(pivot),
      pixelsPerUnit_(pixelsPerUnit > 0 ? pixelsPerUnit : 100),
      border_(border) {}

std::shared_ptr<Sprite> Sprite::FromTexture(std::shared_ptr<const Texture> texture, std::string name,
                                            float pixelsPerUnit, Vec2 pivot) {
  if (!texture) return nullptr;
  Rect r{0, 0, float(texture->width()), float(texture->height())};
  return std::make_shared<Sprite>(std::move(name), std::move(texture), r, pivot, pixelsPerUnit);
}

// Returns a sprite that has its size but no texture yet. With a 64-unit canvas, scale 2 and 64
// pixels per unit, the rect is 128 texels wide and the density 128, so the sprite still measures 1
// world unit.
std::shared_ptr<Sprite> Sprite::FromVector(VectorImage image, std::string name, float pixelsPerUnit, Vec2 pivot,
                                           Border border) {
  if (image.width <= 0 || image.height <= 0 || image.scale <= 0) {
    Log::Error("sprite '" + name + "': empty canvas");
    return nullptr;
  }
  // The texture holds `scale` texels per canvas unit: density and borders scale with it.
  const float s = image.scale;
  Rect r{0, 0, image.width * s, image.height * s};
  Border b{border.left * s, border.bottom * s, border.right * s, border.top * s};
  auto sprite = std::make_shared<Sprite>(std::move(name), nullptr, r, pivot, pixelsPerUnit * s, b);
  // Copied before the move below empties `image`. This copy stays for finer rasters, while
  // `pending_` is dropped after the first painting.
  sprite->source_ = std::make_shared<const VectorImage>(image);
  sprite->canvasBorder_ = border;
  sprite->pending_ = std::make_unique<VectorImage>(std::move(image));
  sprite->painted_ = false;
  return sprite;
}

// Level n is the drawing at 1.5^n times its own density. The returned reference lives as long as
// this sprite: filled slots are never replaced, and growing the vector moves only the pointers.
const Sprite& Sprite::ForMagnification(float pixelsPerTexel) const {
  if (!source_ || pixelsPerTexel <= kSizeStep) return *this;
  // Past this a texture side would pass 4096 texels; the finest level stands in beyond it.
  constexpr int kMaxLevel = 6;
  int want = 1;
  float step = kSizeStep;
  // Picks the first level at least as dense as asked, within the limits. For 2 pixels per texel,
  // 1.5 is too coarse, so level 2 (2.25) is chosen. A 1024-texel side stops at level 3 (3456
  // texels), since level 4 would need 5184.
  while (want < kMaxLevel && step < pixelsPerTexel && std::max(rect_.width, rect_.height) * step * kSizeStep <= 4096) {
    step *= kSizeStep;
    ++want;
  }
  // Held while painting too, so threads wanting the same level do not rasterise it twice.
  std::lock_guard lock(sizedMutex_);
  if (sized_.size() < size_t(want)) sized_.resize(want);
  std::shared_ptr<const Sprite>& slot = sized_[want - 1];
  if (!slot && RasterBudget::Available()) {
    const auto start = std::chrono::steady_clock::now();
    VectorImage finer = *source_;
    float factor = 1;
    for (int i = 0; i < want; ++i) factor *= kSizeStep;
    finer.scale *= factor;
    // FromVector multiplies density and border by the scale again, so both go in as canvas values.
    // A stored density of 128 at scale 2 is passed as 64.
    auto made = FromVector(std::move(finer), name_, pixelsPerUnit_ / source_->scale, pivot_, canvasBorder_);
    if (made) {
      // Paints now, so that the cost falls between `start` and Spend rather than on a later draw.
      made->texture();
      slot = std::move(made);
    }
    RasterBudget::Spend(start);
  }
  // Without budget the wanted slot may be empty; the next coarser raster stands in, and finally
  // this sprite itself.
  for (int level = want; level >= 1; --level)
    if (const auto& s = sized_[level - 1]) return *s;
  return *this;
}

// Defined here because the header only declares VectorImage, and destroying `pending_` needs the
// complete type.
Sprite::~Sprite() = default;

const std::shared_ptr<const Texture>& Sprite::texture() const {
  // After the first call this is one atomic read: cheap enough for every draw.
  std::call_once(rasterised_, [this] {
    if (!pending_) return;
    std::string error;
    texture_ = pending_->Rasterize(name_, error);
    if (!texture_) Log::Error("sprite '" + name_ + "': " + error);
    pending_.reset();
    // Pairs with the acquire in painted(): a thread that reads true also sees `texture_`. It is
    // set after a failed raster as well, which is not retried and leaves the texture null.
    painted_.store(true, std::memory_order_release);
  });
  return texture_;
}

// ------------------------------------------------------------------ library

namespace {

std::atomic<bool>& RasterizeOnReadFlag() {
  static std::atomic<bool> flag{false};
  return flag;
}


struct Library {
  // Recursive because Read holds it while it calls GetTexture, which locks it again on the same
  // thread.
  std::recursive_mutex mutex;
  std::unordered_map<std::string, std::shared_ptr<const Sprite>> sprites;  // null: known missing
  std::unordered_map<std::string, std::shared_ptr<const Texture>> textures;
};
Library& Lib() {
  static Library lib;
  return lib;
}

std::shared_ptr<const Sprite> Builtin(const std::string& name) {
  if (name == "Builtin/White") return Sprite::FromTexture(Texture::White(), name, 4);
  if (name == "Builtin/Circle") {
    VectorImage img;
    img.width = img.height = 64;
    img.shapes.push_back(Shape::MakeCircle(32, 32, 31).Fill(Color::White()));
    return Sprite::FromVector(img, name, 64);
  }
  return nullptr;
}

// A missing key counts as success and leaves the caller's default in `out`.
bool ReadOptional(const Json& j, const char* key, float& out, ReadContext& ctx) {
  auto it = j.find(key);
  if (it == j.end()) return true;
  ReadContext::Scope s(ctx, key);
  return FieldTraits<float>::Read(*it, out, ctx);
}

}  // namespace

std::shared_ptr<const Sprite> Sprites::FromJson(const std::string& name, const Json& j, ReadContext& ctx) {
  if (!j.is_object()) {
    ctx.Error(std::string("expected a sprite object, found ") + j.type_name());
    return nullptr;
  }
  bool ok = true;
  float ppu = 100;
  // The read stands before `&& ok` so that it runs even after an earlier failure; one pass then
  // reports the errors of all three optional keys.
  ok = ReadOptional(j, "pixelsPerUnit", ppu, ctx) && ok;
  if (ppu <= 0) {
    ReadContext::Scope s(ctx, "pixelsPerUnit");
    ctx.Error("pixelsPerUnit must be positive");
    ok = false;
  }
  Vec2 pivot{0.5f, 0.5f};
  if (auto it = j.find("pivot"); it != j.end()) {
    ReadContext::Scope s(ctx, "pivot");
    ok = FieldTraits<Vec2>::Read(*it, pivot, ctx) && ok;
  }
  Border border;
  if (auto it = j.find("border"); it != j.end()) {
    ReadContext::Scope s(ctx, "border");
    std::vector<float> b;
    if (!FieldTraits<std::vector<float>>::Read(*it, b, ctx)) ok = false;
    else if (b.size() != 4) {
      ctx.Error("expected [left, bottom, right, top]");
      ok = false;
    } else {
      border = {b[0], b[1], b[2], b[3]};
    }
  }
  if (!ok) return nullptr;

  if (auto img = j.find("image"); img != j.end()) {
    std::string path;
    std::shared_ptr<const Texture> tex;
    {
      ReadContext::Scope s(ctx, "image");
      if (!FieldTraits<std::string>::Read(*img, path, ctx)) return nullptr;
      tex = GetTexture(path);
      if (!tex) {
        ctx.Error("cannot load image 'sprites/" + path + "'");
        return nullptr;
      }
    }
    Rect r{0, 0, float(tex->width()), float(tex->height())};
    if (auto rect = j.find("rect"); rect != j.end()) {
      ReadContext::Scope s(ctx, "rect");
      std::vector<float> v;
      bool good = FieldTraits<std::vector<float>>::Read(*rect, v, ctx) && v.size() == 4;
      // `!good` comes first, so the elements are only indexed when there are four. The far edge
      // may touch the border: in a 64-pixel-wide image x 48 with width 16 passes, width 17 does
      // not.
      if (!good || v[0] < 0 || v[1] < 0 || v[2] <= 0 || v[3] <= 0 || v[0] + v[2] > float(tex->width()) ||
          v[1] + v[3] > float(tex->height())) {
        ctx.Error("expected [x, y, w, h] inside the image");
        return nullptr;
      }
      r = {v[0], v[1], v[2], v[3]};
    }
    return std::make_shared<Sprite>(name, std::move(tex), r, pivot, ppu, border);
  }
  // Without an "image" key the object itself is the drawing.
  VectorImage image;
  if (!VectorImage::Read(j, image, ctx)) return nullptr;
  return Sprite::FromVector(std::move(image), name, ppu, pivot, border);
}

std::shared_ptr<const Texture> Sprites::GetTexture(const std::string& imagePath) {
  Library& lib = Lib();
  std::lock_guard lock(lib.mutex);
  // A null entry is a load that failed; it is returned as it is, without another try or log line,
  // until Clear.
  if (auto it = lib.textures.find(imagePath); it != lib.textures.end()) return it->second;
  std::shared_ptr<const Texture> tex;
  if (auto file = Paths::FindAsset("sprites/" + imagePath)) {
    std::string error;
    tex = Texture::Load(*file, error);
    if (!tex) Log::Error(error);
  }
  lib.textures[imagePath] = tex;
  return tex;
}

std::shared_ptr<const Sprite> Sprites::Get(const std::string& name) {
  std::shared_ptr<const Sprite> sprite = Read(name);
  // Outside the library's lock: painting takes long, and a sprite paints itself once.
  if (sprite && RasterizeOnReadFlag()) sprite->texture();
  return sprite;
}

void Sprites::SetRasterizeOnRead(bool rasterize) { RasterizeOnReadFlag() = rasterize; }

// The lock covers the file work, so concurrent requests for one name load it once. Registered
// sprites sit in the same map and therefore win over files.
std::shared_ptr<const Sprite> Sprites::Read(const std::string& name) {
  if (name.empty()) return nullptr;
  Library& lib = Lib();
  std::lock_guard lock(lib.mutex);
  if (auto it = lib.sprites.find(name); it != lib.sprites.end()) return it->second;

  std::shared_ptr<const Sprite> sprite;
  if (auto file = Paths::FindAsset("sprites/" + name + ".json")) {
    // Read whole first: the parser is several times faster on memory than on a stream.
    std::ifstream in(*file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // Parses without exceptions: bad text gives a discarded value, tested below. A broken .json
    // does not fall back to a .png of the same name.
    Json j = Json::parse(text.view(), nullptr, false);
    std::vector<std::string> errors;
    ReadContext ctx(file->string(), &errors);
    if (j.is_discarded()) ctx.Error("not valid JSON");
    else sprite = FromJson(name, j, ctx);
    for (auto& e : errors) Log::Error(e);
  } else if (auto png = Paths::FindAsset("sprites/" + name + ".png")) {
    sprite = Sprite::FromTexture(GetTexture(name + ".png"), name);
  } else {
    sprite = Builtin(name);
    if (!sprite) Log::Error("sprite '" + name + "' not found under sprites/");
  }
  // Failures are stored as null too, which keeps a missing sprite to one search and one report.
  lib.sprites[name] = sprite;
  return sprite;
}

// A SpriteRef that has already resolved keeps the sprite it holds.
void Sprites::Register(const std::string& name, std::shared_ptr<const Sprite> sprite) {
  Library& lib = Lib();
  std::lock_guard lock(lib.mutex);
  lib.sprites[name] = std::move(sprite);
}

void Sprites::Clear() {
  Library& lib = Lib();
  std::lock_guard lock(lib.mutex);
  lib.sprites.clear();
  lib.textures.clear();
}

// ------------------------------------------------------------------ SpriteRef

SpriteRef::SpriteRef(std::shared_ptr<const Sprite> sprite)
    : name_(sprite ? sprite->name() : std::string()), sprite_(std::move(sprite)), resolved_(true) {}

const Sprite* SpriteRef::get() const {
  if (!resolved_) {
    // Set whatever the outcome, so a name that finds nothing is not looked up again by this
    // reference.
    resolved_ = true;
    sprite_ = Sprites::Get(name_);
  }
  return sprite_.get();
}

std::shared_ptr<const Sprite> SpriteRef::shared() const {
  get();
  return sprite_;
}

bool FieldTraits<SpriteRef>::Read(const Json& v, SpriteRef& out, ReadContext& ctx) {
  if (v.is_null()) {
    out = SpriteRef();
    return true;
  }
  if (!v.is_string()) {
    ctx.Error(std::string("expected a sprite name, found ") + v.type_name());
    return false;
  }
  // Resolved now, so that a misspelt name is an error of the file rather than a missing picture.
  if (!Sprites::Get(v.get<std::string>())) {
    ctx.Error("sprite '" + v.get<std::string>() + "' not found");
    return false;
  }
  // Holds only the name; its first get() normally finds the sprite cached by the check above.
  out = SpriteRef(v.get<std::string>());
  return true;
}

Json FieldTraits<SpriteRef>::Write(const SpriteRef& v) { return v.name().empty() ? Json(nullptr) : Json(v.name()); }

}  // namespace engine

namespace engine::detail {

// Accepts an index or an exact, case-sensitive name. With "Simple", "Sliced", "Tiled", both 1 and
// "Sliced" give 1, while 3 is an error that leaves `out` unchanged.
bool ReadEnum(const Json& v, int& out, std::initializer_list<const char*> names, ReadContext& ctx) {
  const int count = int(names.size());
  if (v.is_number_integer()) {
    long long n = v.get<long long>();
    if (n >= 0 && n < count) {
      out = int(n);
      return true;
    }
  } else if (v.is_string()) {
    const std::string s = v.get<std::string>();
    int i = 0;
    for (const char* name : names) {
      if (s == name) {
        out = i;
        return true;
      }
      ++i;
    }
  }
  std::string list;
  for (const char* name : names) list += std::string(list.empty() ? "" : ", ") + name;
  ctx.Error("expected one of " + list + ", found " + v.dump());
  return false;
}

Json WriteEnum(int value, std::initializer_list<const char*> names) {
  // A value outside the list is written as its number instead of indexing past the names.
  if (value >= 0 && value < int(names.size())) return *(names.begin() + value);
  return value;
}

}  // namespace engine::detail
