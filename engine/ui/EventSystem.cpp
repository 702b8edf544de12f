/*
 * Turns the frame's touches and left mouse button into press, release and click calls on UI
 * components, and keeps the focus, the typed text and the list of canvases. OnFrameBegin drives
 * it: it takes in queued text, then passes pointer changes to Press and Release, which hit-test
 * with Raycast and climb to a component with FindHandler. The handler found at press time is
 * stored per pointer, and the release goes to that one wherever the pointer is by then. Handler
 * and focus hooks run in the middle of these methods and may call back in, so state is updated
 * before they are called.
 */
#include "engine/ui/EventSystem.h"

#include <SDL.h>

#include <algorithm>

#include "engine/core/Layers.h"
#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace engine {

namespace {

// SDL may run a watch on whichever thread adds the event, so the text goes through the locked
// queue. SDL ignores a watch's return value, and the event stays in its queue for other readers.
int SDLCALL TextWatch(void* userdata, SDL_Event* event) {
  if (event && event->type == SDL_TEXTINPUT) static_cast<EventSystem*>(userdata)->QueueTextInput(event->text.text);
  return 0;
}

}  // namespace

// Asking for the input system here makes it exist before the FindSystem lookups below need it.
EventSystem::EventSystem(World& world) : world_(world) { world.System<InputSystem>(); }

EventSystem::~EventSystem() {
  // SDL matches a watch by callback and userdata together, so both must equal those given at
  // registration. A watch left behind would call into a destroyed object.
  if (textWatch_) SDL_DelEventWatch(TextWatch, this);
}

EventSystem* EventSystem::current() {
  World* w = World::Current();
  return w ? &w->System<EventSystem>() : nullptr;
}

// Runs each frame because video may start after this system is made. The flag keeps it to one
// registration; a second would append every typed text twice.
void EventSystem::EnsureTextWatch() {
  // Typed text exists only with a window; the watch sees it as SDL queues it, before the frame.
  if (textWatch_ || SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
  SDL_AddEventWatch(TextWatch, this);
  textWatch_ = true;
}

void EventSystem::QueueTextInput(const std::string& utf8) {
  std::lock_guard<std::mutex> lock(textMutex_);
  // Texts that arrive between two frames are joined in order: "a" then "b" is delivered as "ab".
  textPending_ += utf8;
}

// ------------------------------------------------------------------ canvases

void EventSystem::AddCanvas(Canvas* canvas) {
  // Adding a canvas twice keeps one entry, so its elements are not hit twice in RaycastAll.
  for (auto& c : canvases_)
    if (c.get() == canvas) return;
  canvases_.emplace_back(canvas);
}

void EventSystem::RemoveCanvas(Canvas* canvas) {
  // Entries whose canvas is already gone are swept out along with the requested one.
  canvases_.erase(std::remove_if(canvases_.begin(), canvases_.end(),
                                 [canvas](const Ref<Canvas>& c) { return !c || c.get() == canvas; }),
                  canvases_.end());
}

std::vector<Canvas*> EventSystem::CanvasesTopFirst() const {
  struct Item {
    int space, rank, order;
    uint64_t sequence;
    Canvas* canvas;
  };
  std::vector<Item> items;
  for (auto& r : canvases_) {
    Canvas* c = r.get();
    // Canvases that are off or do not draw themselves take no part in hit tests.
    if (!c || !c->isActiveAndEnabled() || !c->drawsItself()) continue;
    items.push_back({int(c->space()), SortingLayers::Rank(c->sortingLayerName), c->sortingOrder, c->creationSequence(), c});
  }
  // The reverse of the drawing order (see RenderSystem::BuildFrame).
  std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    // Each key counts only when the ones before it are equal: in the same space and layer, order 5
    // comes before order 2 whatever their creation sequence.
    if (a.space != b.space) return a.space > b.space;
    if (a.rank != b.rank) return a.rank > b.rank;
    if (a.order != b.order) return a.order > b.order;
    return a.sequence > b.sequence;
  });
  std::vector<Canvas*> out;
  out.reserve(items.size());
  for (auto& i : items) out.push_back(i.canvas);
  return out;
}

// ------------------------------------------------------------------ raycasts

std::vector<UiRaycastHit> EventSystem::RaycastAll(Vec2 screen) const {
  std::vector<UiRaycastHit> hits;
  std::vector<Canvas::Element> elements;
  for (Canvas* canvas : CanvasesTopFirst()) {
    elements.clear();
    canvas->CollectElements(elements);
    const Vec3 ui = canvas->ScreenToUiPoint(screen);
    // Elements come in drawing order, so walking backwards meets the top-most first. The test
    // happens before the decrement: three elements give 2, 1, 0, and an empty list ends at once
    // without the unsigned index wrapping.
    for (size_t i = elements.size(); i-- > 0;) {
      const Canvas::Element& e = elements[i];
      if (!e.graphic->raycastTarget || !e.blocksRaycasts || !e.interactable) continue;
      // The point is moved into the graphic's own space, so a rotated or scaled element can still
      // be tested against its plain local rect.
      const Vec2 local = e.graphic->transform().InverseTransformPoint(ui).xy();
      if (e.graphic->HitTest(local, e.rect)) hits.push_back({e.graphic, canvas, local});
    }
  }
  return hits;
}

// Same walk and filters as RaycastAll, but it stops at the first hit. Keep the two in step, or the
// first entry of RaycastAll will no longer match this result.
UiRaycastHit EventSystem::Raycast(Vec2 screen) const {
  std::vector<Canvas::Element> elements;
  for (Canvas* canvas : CanvasesTopFirst()) {
    elements.clear();
    canvas->CollectElements(elements);
    const Vec3 ui = canvas->ScreenToUiPoint(screen);
    for (size_t i = elements.size(); i-- > 0;) {
      const Canvas::Element& e = elements[i];
      if (!e.graphic->raycastTarget || !e.blocksRaycasts || !e.interactable) continue;
      const Vec2 local = e.graphic->transform().InverseTransformPoint(ui).xy();
      if (e.graphic->HitTest(local, e.rect)) return {e.graphic, canvas, local};
    }
  }
  return {};
}

bool EventSystem::IsScreenPointOverUI(Vec2 screen) const { return Raycast(screen).graphic != nullptr; }

bool EventSystem::IsPointerOverUI() const {
  const InputSystem* in = world_.FindSystem<InputSystem>();
  if (!in) return false;
  if (in->touchCount() > 0) {
    for (const Touch& t : in->touches())
      if (IsScreenPointOverUI(t.position)) return true;
    // With touches present the mouse position is not consulted, even when no touch is over the UI.
    return false;
  }
  return IsScreenPointOverUI(in->mousePosition());
}

bool EventSystem::IsPointerOverUI(int pointerId) const {
  const InputSystem* in = world_.FindSystem<InputSystem>();
  if (!in) return false;
  if (pointerId == kMousePointer) return IsScreenPointOverUI(in->mousePosition());
  for (const Touch& t : in->touches())
    if (t.fingerId == pointerId) return IsScreenPointOverUI(t.position);
  return false;
}

Component* EventSystem::FindHandler(Object* hit) {
  for (Object* o = hit; o; o = o->parent()) {
    // A dead or inactive object ends the search with no handler; it is not skipped in favour of
    // its parent.
    if (!o->IsAlive() || !o->activeInHierarchy()) return nullptr;
    // A disabled handler is passed over and the climb goes on. When one object has several usable
    // handlers, the first in component order wins.
    for (auto& c : o->components())
      if (c->IsAlive() && c->enabled() && dynamic_cast<PointerHandler*>(c.get())) return c.get();
  }
  return nullptr;
}

Component* EventSystem::HandlerAt(Vec2 screen) const {
  const UiRaycastHit hit = Raycast(screen);
  return hit.graphic ? FindHandler(hit.graphic->object()) : nullptr;
}

// ------------------------------------------------------------------ focus

void EventSystem::SetSelected(Object* object) {
  Object* old = selected_.get();
  if (old == object) return;
  // Stored before any hook runs, so a hook that asks for the selection, or sets it again, sees the
  // new state.
  selected_ = Ref<Object>(object);
  if (old)
    for (size_t i = 0; i < old->components().size(); ++i) {
      Component* c = old->components()[i].get();
      if (c->IsAlive())
        if (auto* s = dynamic_cast<SelectHandler*>(c)) s->OnDeselect();
    }
  // A deselect hook may have moved the focus again; only the latest choice is told.
  if (object && selected_.get() == object)
    for (size_t i = 0; i < object->components().size(); ++i) {
      Component* c = object->components()[i].get();
      if (c->IsAlive())
        if (auto* s = dynamic_cast<SelectHandler*>(c)) s->OnSelect();
    }
}

// ------------------------------------------------------------------ routing

EventSystem::PointerState& EventSystem::Pointer(int id) {
  for (auto& p : pointers_)
    if (p.id == id) return p;
  pointers_.push_back({});
  pointers_.back().id = id;
  return pointers_.back();
}

void EventSystem::Press(int id, Vec2 position) {
  // A second press without a release first cancels the old one, so its handler gets OnPointerUp
  // and no click.
  if (Pointer(id).down) Release(id, position, true);
  const UiRaycastHit hit = Raycast(position);
  Object* hitObject = hit.graphic ? hit.graphic->object() : nullptr;
  Component* handler = hitObject ? FindHandler(hitObject) : nullptr;
  // Looked up only now, since the cancelled release above may have run handler code that added
  // records.
  PointerState& p = Pointer(id);
  p.down = true;
  p.pressPosition = position;
  p.handler = Ref<Component>(handler);
  // With an icon inside a button, the press object is the button's object, not the icon; without a
  // handler it is the hit object itself.
  p.pressObject = Ref<Object>(handler ? handler->object() : hitObject);

  Object* focus = handler && dynamic_cast<SelectHandler*>(handler) ? handler->object() : nullptr;
  SetSelected(focus);

  if (handler && handler->IsAlive()) {
    PointerEventData e{id, position, position, Ref<Object>(hitObject), p.pressObject};
    dynamic_cast<PointerHandler*>(handler)->OnPointerDown(e);
  }
}

void EventSystem::Release(int id, Vec2 position, bool cancelled) {
  PointerState& p = Pointer(id);
  if (!p.down) return;
  // Clearing the flag and taking the handler out before the callbacks makes a nested release of
  // the same pointer return at once.
  p.down = false;
  Ref<Component> handlerRef = p.handler;
  p.handler.reset();
  Component* handler = handlerRef.get();
  if (!handler) return;
  // A cancelled release does no hit test, so its event carries no hit object.
  const UiRaycastHit hit = cancelled ? UiRaycastHit{} : Raycast(position);
  Object* hitObject = hit.graphic ? hit.graphic->object() : nullptr;
  // Handlers are compared, not graphics: pressing a button's icon and releasing on its label is
  // still a click.
  const bool click = !cancelled && hitObject && FindHandler(hitObject) == handler;
  // Copies the press data out of the record before handler code can add pointers and move it.
  PointerEventData e{id, position, p.pressPosition, Ref<Object>(hitObject), p.pressObject};
  dynamic_cast<PointerHandler*>(handler)->OnPointerUp(e);
  // The reference is checked again because OnPointerUp may have destroyed the component.
  if (click && handlerRef) dynamic_cast<PointerHandler*>(handler)->OnPointerClick(e);
}

void EventSystem::CancelAll() {
  // The last pointer position is not stored, so the press position stands in for it.
  for (size_t i = 0; i < pointers_.size(); ++i)
    if (pointers_[i].down) Release(pointers_[i].id, pointers_[i].pressPosition, true);
}

void EventSystem::SetRoutingEnabled(bool on) {
  if (routingEnabled_ == on) return;
  if (!on) CancelAll();
  routingEnabled_ = on;
}

void EventSystem::OnFrameBegin() {
  EnsureTextWatch();
  {
    std::lock_guard<std::mutex> lock(textMutex_);
    // The swap publishes the pending text, and the clear then drops last frame's, so each text is
    // visible for one frame. This comes before the routing check, so text arrives even with
    // routing off.
    textThisFrame_.swap(textPending_);
    textPending_.clear();
  }
  if (!routingEnabled_) return;
  InputSystem* in = world_.FindSystem<InputSystem>();
  if (!in) return;
  if (in->touchCount() > 0) {
    // Scripted taps (and some touch screens) also drive the mouse: touches win when present.
    for (const Touch& t : in->touches()) {
      switch (t.phase) {
        case TouchPhase::Began: Press(t.fingerId, t.position); break;
        case TouchPhase::Ended: Release(t.fingerId, t.position, false); break;
        case TouchPhase::Canceled: Release(t.fingerId, t.position, true); break;
        default: break;
      }
    }
    return;
  }
  const Vec2 mouse = in->mousePosition();
  // Press comes before release, so a click that starts and ends within one frame still reaches its
  // handler.
  if (in->GetMouseButtonDown(0)) Press(kMousePointer, mouse);
  if (in->GetMouseButtonUp(0)) Release(kMousePointer, mouse, false);
}

}  // namespace engine
