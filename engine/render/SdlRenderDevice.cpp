/*
 * Turns a frame's draw commands into SDL geometry calls. Render converts the commands in order
 * into shared vertex and index arrays, and Flush submits and empties them whenever the texture or
 * clip changes. Upload makes an SDL copy of a texture on first use and caches it by id, and a
 * periodic Sweep frees copies whose source has gone.
 */
#include "engine/render/SdlRenderDevice.h"

#include "engine/io/Log.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {
// Clamping comes before the conversion, so 1.5 gives 255 instead of wrapping; 0.5 gives 128.
uint8_t Byte(float v) { return uint8_t(std::lround(Clamp01(v) * 255.0f)); }
}  // namespace

// The custom mode computes source + destination * (1 - source alpha), for colours already
// multiplied by alpha. Whether the renderer accepts it is found out in Upload, texture by texture.
SdlRenderDevice::SdlRenderDevice(SDL_Renderer* renderer)
    : renderer_(renderer),
      premultipliedBlend_(SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                                     SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                                     SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD)) {}

SdlRenderDevice::~SdlRenderDevice() {
  for (auto& [id, e] : cache_) SDL_DestroyTexture(e.texture);
}

const SdlRenderDevice::Entry* SdlRenderDevice::Upload(const Texture& t) {
  auto it = cache_.find(t.id());
  if (it != cache_.end()) return &it->second;
  SDL_Texture* tex = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, t.width(), t.height());
  if (!tex) {
    Log::Error(std::string("cannot upload texture '") + t.name() + "': " + SDL_GetError());
    return nullptr;
  }
  Entry e;
  // Weak, so the cache doesn't keep a texture alive and Sweep can tell when it has died.
  e.source = t.weak_from_this();
  e.texture = tex;
  // Premultiplied texels need their own blend equation; renderers without custom blend modes
  // (SDL's software one) get a straight-alpha copy instead.
  e.premultiplied = SDL_SetTextureBlendMode(tex, premultipliedBlend_) == 0;
  if (e.premultiplied) {
    SDL_UpdateTexture(tex, nullptr, t.pixels(), t.width() * 4);
  } else {
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    std::vector<uint32_t> straight(size_t(t.width()) * size_t(t.height()));
    const uint32_t* src = t.pixels();
    for (size_t i = 0; i < straight.size(); ++i) {
      uint32_t p = src[i], a = p >> 24;
      // Alpha 0 would divide by zero below, and at 255 both forms are equal.
      if (a == 0 || a == 255) {
        straight[i] = p;
        continue;
      }
      // Rounded division by alpha: 64 at alpha 128 gives (64 * 255 + 64) / 128 = 128. The cap
      // holds channels larger than their alpha to a byte.
      auto un = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
      straight[i] = PackRGBA(uint8_t(un(p & 0xFF)), uint8_t(un((p >> 8) & 0xFF)), uint8_t(un((p >> 16) & 0xFF)), uint8_t(a));
    }
    SDL_UpdateTexture(tex, nullptr, straight.data(), t.width() * 4);
  }
  SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
  return &cache_.emplace(t.id(), e).first->second;
}

void SdlRenderDevice::Sweep() {
  for (auto it = cache_.begin(); it != cache_.end();) {
    if (it->second.source.expired()) {
      SDL_DestroyTexture(it->second.texture);
      it = cache_.erase(it);
    } else {
      ++it;
    }
  }
}

void SdlRenderDevice::Flush(SDL_Texture* texture, const DeviceRect& clip) {
  if (indices_.empty()) return;
  if (!(clip == lastClip_)) {
    SDL_Rect r{clip.x0, clip.y0, clip.x1 - clip.x0, clip.y1 - clip.y0};
    SDL_RenderSetClipRect(renderer_, &r);
    lastClip_ = clip;
  }
  SDL_RenderGeometry(renderer_, texture, vertices_.data(), int(vertices_.size()), indices_.data(), int(indices_.size()));
  vertices_.clear();
  indices_.clear();
}

void SdlRenderDevice::Render(const Frame& frame) {
  if (++frames_ % 120 == 0) Sweep();
  SDL_RenderSetClipRect(renderer_, nullptr);
  // Equals no drawable clip, so the first Flush sets its own after the reset above.
  lastClip_ = {-1, -1, -1, -1};
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  // Black covers the whole target and remains as the bars; the background is painted only inside
  // the viewport.
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  const DeviceRect& vp = frame.viewport;
  if (!vp.Empty()) {
    const Color bg = frame.background;
    SDL_SetRenderDrawColor(renderer_, Byte(bg.r), Byte(bg.g), Byte(bg.b), 255);
    SDL_Rect r{vp.x0, vp.y0, vp.x1 - vp.x0, vp.y1 - vp.y0};
    SDL_RenderFillRect(renderer_, &r);
  }
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);

  const auto& verts = frame.list.vertices();
  SDL_Texture* batchTexture = nullptr;
  DeviceRect batchClip{};
  bool open = false;
  for (const DrawCommand& cmd : frame.list.commands()) {
    DrawCommand c = cmd;
    if (c.texture && c.texture->uniform()) {
      // A one-colour texture (the white one behind plain panels) draws as plain geometry and so
      // joins the batches of its untextured neighbours.
      const Color t = UnpackColor(c.texture->At(0, 0));
      // Untextured geometry blends with straight alpha, so the premultiplied texel is divided by
      // its alpha: (0.5, 0.5, 0.5, 0.5) leaves the colour's RGB alone and halves its alpha. A
      // fully clear texel gives zeros.
      const float inv = t.a > 0 ? 1.0f / t.a : 0.0f;
      c.color = {c.color.r * t.r * inv, c.color.g * t.g * inv, c.color.b * t.b * inv, c.color.a * t.a};
      c.texture = nullptr;
    }
    const Entry* e = c.texture ? Upload(*c.texture) : nullptr;
    if (c.texture && !e) continue;
    SDL_Texture* tex = e ? e->texture : nullptr;
    // Queued vertices must go out with the old texture and clip before these are replaced. Only
    // neighbouring commands merge, which preserves the draw order.
    if (open && (tex != batchTexture || !(c.clip == batchClip))) Flush(batchTexture, batchClip);
    batchTexture = tex;
    batchClip = c.clip;
    open = true;
    const float a = Clamp01(c.color.a);
    const bool premul = e && e->premultiplied;
    // SDL multiplies texels by this colour, so for premultiplied ones RGB must carry the alpha
    // too: red at alpha 0.5 is (128, 0, 0, 128), against (255, 0, 0, 128) for straight alpha.
    const SDL_Color col = premul ? SDL_Color{Byte(c.color.r * a), Byte(c.color.g * a), Byte(c.color.b * a), Byte(a)}
                                 : SDL_Color{Byte(c.color.r), Byte(c.color.g), Byte(c.color.b), Byte(a)};
    // Vertices carry texel coordinates while SDL wants 0..1: u = 32 in a 128-wide texture becomes
    // 0.25.
    const float iw = c.texture ? 1.0f / float(c.texture->width()) : 0, ih = c.texture ? 1.0f / float(c.texture->height()) : 0;
    const int base = int(vertices_.size());
    for (uint32_t i = 0; i < c.vertexCount; ++i) {
      const DrawVertex& v = verts[c.firstVertex + i];
      vertices_.push_back(SDL_Vertex{{v.x, v.y}, col, {v.u * iw, v.v * ih}});
    }
    // A fan around the first vertex, which needs a convex polygon: four vertices at base 8 give
    // (8, 9, 10) and (8, 10, 11).
    for (uint32_t i = 1; i + 1 < c.vertexCount; ++i) {
      indices_.push_back(base);
      indices_.push_back(base + int(i));
      indices_.push_back(base + int(i) + 1);
    }
  }
  // The loop flushes only on a change, so the last batch is still queued here.
  if (open) Flush(batchTexture, batchClip);
  SDL_RenderSetClipRect(renderer_, nullptr);
}

}  // namespace engine
