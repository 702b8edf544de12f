/*
 * Keeps the registry of renderers and cameras and builds each frame from it. BuildFrame works out
 * the letterboxed game area and the world and canvas transforms, sorts the active renderers, and
 * lets each append its commands to the frame's list. Renderers and cameras hold a pointer back to
 * this system, which is set on adding and cleared on removal or when the system is destroyed.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Layers.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"

namespace engine {

RenderSystem::~RenderSystem() {
  // Components outlive no world, but a renderer may still point here while the world tears down.
  for (Renderer* r : renderers_) r->system_ = nullptr;
  for (Camera* c : cameras_) c->system_ = nullptr;
}

void RenderSystem::AddRenderer(Renderer* r) {
  r->system_ = this;
  r->slot_ = renderers_.size();
  renderers_.push_back(r);
}

void RenderSystem::RemoveRenderer(Renderer* r) {
  // Makes removing an unregistered renderer, or removing one twice, a no-op.
  if (r->system_ != this || r->slot_ >= renderers_.size() || renderers_[r->slot_] != r) return;
  Renderer* last = renderers_.back();
  // The last renderer fills the gap, so removal takes constant time. Its slot_ must follow, or its
  // own removal would fail the check above. This scrambles the list, so nothing may rely on its
  // order.
  renderers_[r->slot_] = last;
  last->slot_ = r->slot_;
  renderers_.pop_back();
  r->system_ = nullptr;
}

void RenderSystem::AddCamera(Camera* c) {
  c->system_ = this;
  // Instance ids decrease with creation: keep the list in creation order.
  auto at = std::find_if(cameras_.begin(), cameras_.end(),
                         [c](Camera* o) { return o->GetInstanceID() < c->GetInstanceID(); });
  cameras_.insert(at, c);
}

void RenderSystem::RemoveCamera(Camera* c) {
  auto it = std::find(cameras_.begin(), cameras_.end(), c);
  if (it != cameras_.end()) cameras_.erase(it);
  c->system_ = nullptr;
}

// An enabled camera with the tag wins over an older one without it; within each pass the oldest
// wins.
Camera* RenderSystem::mainCamera() const {
  for (Camera* c : cameras_)
    if (c->isActiveAndEnabled() && c->object()->CompareTag("MainCamera")) return c;
  for (Camera* c : cameras_)
    if (c->isActiveAndEnabled()) return c;
  return nullptr;
}

uint32_t RenderSystem::NextAutoSeed() {
  // A fixed odd-constant walk: distinct, repeatable seeds for each request in a world.
  ++seedCounter_;
  return 0x9E3779B9u * seedCounter_ + 0x7F4A7C15u;
}

void RenderSystem::BuildFrame(int width, int height, Frame& frame) {
  frame.list.Reset(width, height);
  const Rect v = Screen::ViewportFor(float(width), float(height));
  // Edges are rounded, not the size: x = 0.4 with width 10.3 gives 0 to 11, where a rounded width
  // would stop at 10.
  frame.viewport = {int(std::lround(v.x)), int(std::lround(v.y)), int(std::lround(v.x + v.width)),
                    int(std::lround(v.y + v.height))};
  Camera* cam = mainCamera();
  frame.background = cam ? cam->backgroundColor : Color{0.19f, 0.22f, 0.28f, 1};
  const Affine2D worldToDevice = cam ? cam->WorldToDevice(float(width), float(height))
                                     : Camera::DefaultWorldToDevice(float(width), float(height));
  Affine2D canvasToDevice;
  canvasToDevice.a = v.width / float(Screen::kReferenceWidth);
  // Negative because canvas y grows upwards: y = 0 lands on the bottom edge of the game area and
  // kReferenceHeight on its top edge.
  canvasToDevice.d = -v.height / float(Screen::kReferenceHeight);
  canvasToDevice.tx = v.x;
  canvasToDevice.ty = v.y + v.height;

  sorted_.clear();
  for (Renderer* r : renderers_) {
    if (!r->isActiveAndEnabled()) continue;
    sorted_.push_back({int(r->space()), SortingLayers::Rank(r->sortingLayerName), r->sortingOrder, r->sequence_, r});
  }
  // sequence_ settles ties, since neither renderers_ nor std::sort preserves an order among
  // equals; without it overlapping renderers could swap places between frames.
  std::sort(sorted_.begin(), sorted_.end(), [](const SortItem& a, const SortItem& b) {
    if (a.space != b.space) return a.space < b.space;
    if (a.rank != b.rank) return a.rank < b.rank;
    if (a.order != b.order) return a.order < b.order;
    return a.sequence < b.sequence;
  });
  for (const SortItem& item : sorted_) {
    // Each renderer starts in its space with the game area as its clip, whatever the last one left.
    frame.list.SetSpace(item.space == int(DrawSpace::World) ? worldToDevice : canvasToDevice, frame.viewport);
    item.renderer->Draw(frame.list);
  }
}

}  // namespace engine
