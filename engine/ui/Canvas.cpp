#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/render/DrawList.h"
#include "engine/render/Screen.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

STORYBET_REGISTER_COMPONENT(engine::Canvas, "Canvas")

namespace {

void Walk(Object* o, const Rect* parentRect, CanvasGroup::State state, bool start, std::vector<Canvas::Element>* out) {
  if (!o->IsAlive() || !o->activeInHierarchy()) return;
  if (!start)
    if (Canvas* c = o->GetComponent<Canvas>(); c && c->overrideSorting) return;  // it draws itself
  if (RectTransform* rt = o->GetComponent<RectTransform>()) rt->Sync(parentRect);
  const Rect rect = RectTransform::RectOf(*o, parentRect);
  state = CanvasGroup::Apply(*o, state);
  if (Graphic* first = out ? o->GetComponent<Graphic>() : nullptr) {
    if (o->CountComponents<Graphic>() == 1) {
      if (first->enabled()) out->push_back({first, rect, state.alpha, state.interactable, state.blocksRaycasts});
    } else {
      for (auto& c : o->components()) {
        if (!c->IsAlive() || !c->enabled()) continue;
        if (auto* g = dynamic_cast<Graphic*>(c.get()))
          out->push_back({g, rect, state.alpha, state.interactable, state.blocksRaycasts});
      }
    }
  }
  for (int i = 0; i < o->childCount(); ++i) Walk(o->GetChild(i), &rect, state, false, out);
}

}  // namespace

Canvas* Canvas::NearestCanvasOf(const Object& object) {
  for (const Object* o = &object; o; o = o->parent())
    if (Canvas* c = o->GetComponent<Canvas>()) return c;
  return nullptr;
}

Canvas* Canvas::DrawingCanvasOf(const Object& object) {
  for (const Object* o = &object; o; o = o->parent())
    if (Canvas* c = o->GetComponent<Canvas>(); c && c->drawsItself()) return c;
  return nullptr;
}

bool Canvas::isRootCanvas() const {
  const Object* parent = object()->parent();
  return !parent || !NearestCanvasOf(*parent);
}

bool Canvas::drawsItself() const { return overrideSorting || isRootCanvas(); }

const Canvas* Canvas::rootCanvas() const {
  // Climbs all the way up instead of stopping at the first canvas found, so the last one assigned
  // is the outermost.
  const Canvas* root = this;
  for (const Object* o = object()->parent(); o; o = o->parent())
    if (const Canvas* c = o->GetComponent<Canvas>()) root = c;
  return root;
}

Canvas* Canvas::rootCanvas() { return const_cast<Canvas*>(static_cast<const Canvas*>(this)->rootCanvas()); }

bool Canvas::isScreenSpace() const { return rootCanvas()->renderMode == CanvasRenderMode::ScreenSpace; }

float Canvas::scaleFactor() const {
  const Canvas* root = rootCanvas();
  if (root->renderMode != CanvasRenderMode::ScreenSpace) return 1;
  const Rect v = Screen::viewport();
  if (v.width <= 0 || v.height <= 0) return 1;
  const float rw = std::max(root->referenceResolution.x, 1.0f), rh = std::max(root->referenceResolution.y, 1.0f);
  // Blending logarithms lets opposite ratios cancel: a viewport of twice the reference width and
  // half its height, with a match of 0.5, gives lw = 1, lh = -1 and exp2(0) = 1, where averaging
  // the plain ratios would give 1.25.
  const float lw = std::log2(v.width / rw), lh = std::log2(v.height / rh);
  return std::exp2(Lerp(lw, lh, Clamp01(root->matchWidthOrHeight)));
}

Vec2 Canvas::size() const {
  const Rect r = rect();
  return {r.width, r.height};
}

Rect Canvas::rect() const {
  if (!isRootCanvas()) return RectTransform::RectOf(*object());
  if (renderMode == CanvasRenderMode::ScreenSpace) {
    const Rect v = Screen::viewport();
    const float sf = scaleFactor();
    // Dividing by the scale factor turns pixels into interface units: a 960 x 540 viewport against
    // a 1920 x 1080 reference has factor 0.5, so the rect is 1920 x 1080 starting at (-960, -540).
    const float w = v.width / sf, h = v.height / sf;
    return {-w * 0.5f, -h * 0.5f, w, h};
  }
  const RectTransform* rt = object()->GetComponent<RectTransform>();
  const Vec2 size = rt ? rt->sizeDelta : referenceResolution;
  const Vec2 pivot = rt ? rt->pivot : Vec2{0.5f, 0.5f};
  return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

Camera* Canvas::eventCamera() const {
  const Canvas* root = rootCanvas();
  if (root->renderMode == CanvasRenderMode::ScreenSpace) return nullptr;
  if (Camera* c = root->worldCamera.get()) return c;
  return world() ? Camera::main(*world()) : nullptr;
}

// ------------------------------------------------------------------ conversions

Vec2 Canvas::UiToScreenPoint(Vec3 p) const {
  // DriveRootTransform makes world positions on a screen-space canvas equal to screen pixels, so
  // no camera is needed.
  if (isScreenSpace()) return p.xy();
  const Camera* cam = eventCamera();
  return cam ? cam->WorldToScreenPoint(p).xy() : p.xy();
}

Vec3 Canvas::ScreenToUiPoint(Vec2 s) const {
  const float z = rootCanvas()->transform().position().z;
  if (isScreenSpace()) return {s.x, s.y, z};
  const Camera* cam = eventCamera();
  if (!cam) return {s.x, s.y, z};
  const Vec3 w = cam->ScreenToWorldPoint({s.x, s.y, 0});
  return {w.x, w.y, z};
}

Vec3 Canvas::GameWorldToUi(Vec3 p, const Camera* camera) const {
  if (!isScreenSpace()) return p;
  if (!camera && world()) camera = Camera::main(*world());
  if (!camera) return p;
  const Vec3 s = camera->WorldToScreenPoint(p);
  return {s.x, s.y, rootCanvas()->transform().position().z};
}

Vec3 Canvas::UiToGameWorld(Vec3 p, const Camera* camera) const {
  if (!isScreenSpace()) return p;
  if (!camera && world()) camera = Camera::main(*world());
  if (!camera) return p;
  const Vec3 w = camera->ScreenToWorldPoint({p.x, p.y, 0});
  return {w.x, w.y, 0};
}

// ------------------------------------------------------------------ layout and drawing

void Canvas::DriveRootTransform() {
  if (!isRootCanvas()) return;
  Transform& t = transform();
  if (renderMode == CanvasRenderMode::ScreenSpace) {
    const Rect v = Screen::viewport();
    const float sf = scaleFactor();
    const Vec3 p = t.position();
    const Vec3 want{v.x + v.width * 0.5f, v.y + v.height * 0.5f, p.z};
    // Each transform write is skipped when the value already matches, so the repeated calls from
    // layout, drawing and enabling leave a settled transform alone.
    if (p != want) t.SetPosition(want);
    if (t.rotation() != 0) t.SetRotation(0);
    // The world scale must be the scale factor, whatever the (unrotated) parents' scale.
    Vec3 ps{1, 1, 1};
    if (const Transform* up = t.parent()) ps = up->lossyScale();
    // The local scale is multiplied by the parent's, so dividing cancels it: a factor of 0.5 under
    // a parent scale of 2 needs a local scale of 0.25. A parent scale near zero would blow up the
    // quotient, so the factor is then used undivided.
    const float sx = std::fabs(ps.x) > 1e-6f ? sf / ps.x : sf, sy = std::fabs(ps.y) > 1e-6f ? sf / ps.y : sf;
    const Vec3 s = t.localScale();
    if (s.x != sx || s.y != sy) t.SetLocalScale({sx, sy, s.z});
    if (RectTransform* rt = object()->GetComponent<RectTransform>()) {
      // Mirrored for code that reads the canvas's own rect fields.
      rt->sizeDelta = size();
      rt->pivot = {0.5f, 0.5f};
    }
  } else if (worldScale > 0) {
    const Vec3 s = t.localScale();
    if (s.x != worldScale || s.y != worldScale) t.SetLocalScale({worldScale, worldScale, s.z});
  }
}

void Canvas::UpdateLayout() {
  DriveRootTransform();
  Rect parentRect;
  const bool has = RectTransform::ParentRectOf(*object(), parentRect);
  // Walk starts at this canvas, so the groups above it are folded in beforehand. Starting from the
  // state at the canvas itself would apply its own groups twice: an alpha of 0.5 would count as
  // 0.25.
  const CanvasGroup::State above = object()->parent() ? CanvasGroup::StateAt(*object()->parent()) : CanvasGroup::State{};
  Walk(object(), has ? &parentRect : nullptr, above, true, nullptr);
}

void Canvas::CollectElements(std::vector<Element>& out) {
  DriveRootTransform();
  Rect parentRect;
  const bool has = RectTransform::ParentRectOf(*object(), parentRect);
  const CanvasGroup::State above = object()->parent() ? CanvasGroup::StateAt(*object()->parent()) : CanvasGroup::State{};
  Walk(object(), has ? &parentRect : nullptr, above, true, &out);
}

Affine2D Canvas::UiToDrawSpace() const {
  if (!isScreenSpace()) return {};
  // UI world is screen pixels; the list's canvas space is the reference resolution over the game area.
  const Rect v = Screen::viewport();
  Affine2D m;
  if (v.width <= 0 || v.height <= 0) return m;
  m.a = float(Screen::kReferenceWidth) / v.width;
  m.d = float(Screen::kReferenceHeight) / v.height;
  // The offset is scaled too, so that the viewport's corner lands on the origin: with v.x = 100
  // and m.a = 2, tx is -200 and pixel 100 maps to 2 * 100 - 200 = 0.
  m.tx = -v.x * m.a;
  m.ty = -v.y * m.d;
  return m;
}

DrawSpace Canvas::space() const { return isScreenSpace() ? DrawSpace::Canvas : DrawSpace::World; }

void Canvas::Draw(DrawList& list) {
  if (!drawsItself()) return;  // its elements are drawn by the canvas it is part of
  std::vector<Element> elements;
  CollectElements(elements);
  UiDrawContext ctx{list, UiToDrawSpace(), 1};
  for (const Element& e : elements) {
    // The pointers were gathered before drawing began, so each is checked again for liveness just
    // before use.
    if (e.alpha <= 0 || !e.graphic->IsAlive()) continue;
    ctx.alpha = e.alpha;
    e.graphic->DrawElement(ctx, e.rect);
  }
}

void Canvas::OnEnable() {
  Renderer::OnEnable();
  if (world()) world()->System<EventSystem>().AddCanvas(this);
  DriveRootTransform();
}

void Canvas::OnDisable() {
  Renderer::OnDisable();
  if (world())
    if (EventSystem* es = world()->FindSystem<EventSystem>()) es->RemoveCanvas(this);
}

}  // namespace engine
