#pragma once
// Routes touches and mouse clicks to UI elements, once per frame (a world system, right after the
// input system has taken in the frame's events, so clicks are handled before any component update).
//
// Per pointer (each touch by finger id; the left mouse button only in frames without touches, as
// scripted taps reach us as both):
//   - press: the top-most graphic under it that catches touches is hit; the press goes to the
//     nearest PointerHandler on that graphic's object or above it (OnPointerDown). The keyboard
//     focus moves to that handler when it is a SelectHandler, and is dropped otherwise.
//   - release: the pressed handler gets OnPointerUp, then OnPointerClick when the top-most graphic
//     under the release leads to that same handler. A cancelled touch gets no click.
// A graphic catches touches when it has raycastTarget on, is enabled on an active object under a
// canvas, its point lies in its rect, and no enclosing canvas group has blocksRaycasts or
// interactable off. Top-most: the canvas that draws last (screen-space canvases over world ones,
// then higher sorting layer, higher sortingOrder, later creation), and within a canvas the element
// drawn last. So a full-screen image with raycastTarget on blocks everything beneath it, handler
// or not. World-space canvases see touches through their event camera.
//
// Game code asks IsPointerOverUI() before treating a touch as a touch of the world.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/ui/PointerHandler.h"

namespace engine {

class Canvas;
class Component;
class Graphic;
class Object;

struct UiRaycastHit {
  Graphic* graphic = nullptr;
  Canvas* canvas = nullptr;
  /// The hit point in the graphic's local units.
  Vec2 localPoint;
};

class EventSystem : public WorldSystem {
 public:
  static constexpr int kMousePointer = -1;

  explicit EventSystem(World& world);
  ~EventSystem() override;
  int order() const override { return -900; }  // after InputSystem (-1000)
  void OnFrameBegin() override;

  /// The current world's event system (made on first use); nullptr without a world.
  static EventSystem* current();

  /// Routing on/off (off: presses in progress are cancelled and nothing is routed).
  bool routingEnabled() const { return routingEnabled_; }
  void SetRoutingEnabled(bool on);

  // ---- queries
  /// Any pointer of this frame (a touch, or the mouse when there is no touch) is over a graphic
  /// that catches touches.
  bool IsPointerOverUI() const;
  /// That pointer (finger id, or kMousePointer for the mouse position).
  bool IsPointerOverUI(int pointerId) const;
  /// A screen point (pixels, y up) is over a graphic that catches touches.
  bool IsScreenPointOverUI(Vec2 screen) const;
  /// Every graphic catching touches at the point, top-most first.
  std::vector<UiRaycastHit> RaycastAll(Vec2 screen) const;
  /// The top-most one; graphic nullptr when none.
  UiRaycastHit Raycast(Vec2 screen) const;
  /// The handler a press at `screen` would go to (nullptr: none, or blocked by a plain graphic).
  Component* HandlerAt(Vec2 screen) const;

  // ---- keyboard focus
  Object* selected() const { return selected_.get(); }
  /// Moves the focus (OnDeselect on the old one's SelectHandlers, OnSelect on the new one's).
  void SetSelected(Object* object);
  /// Text typed this frame (UTF-8) in window mode, for the focused field.
  const std::string& textInput() const { return textThisFrame_; }
  /// Adds typed text as if it came from the keyboard (delivered next frame; any thread).
  void QueueTextInput(const std::string& utf8);

  // ---- canvases (kept by the canvases themselves)
  void AddCanvas(Canvas* canvas);
  void RemoveCanvas(Canvas* canvas);
  /// Canvases that draw themselves, top-most first.
  std::vector<Canvas*> CanvasesTopFirst() const;

  /// Finds the handler for a hit object: the nearest enabled PointerHandler on it or above it.
  static Component* FindHandler(Object* hitObject);

 private:
  struct PointerState {
    int id = 0;
    bool down = false;
    Vec2 pressPosition;
    Ref<Component> handler;
    Ref<Object> pressObject;
  };
  PointerState& Pointer(int id);
  void Press(int id, Vec2 position);
  void Release(int id, Vec2 position, bool cancelled);
  void CancelAll();
  void EnsureTextWatch();

  World& world_;
  std::vector<Ref<Canvas>> canvases_;
  std::vector<PointerState> pointers_;
  Ref<Object> selected_;
  bool routingEnabled_ = true;
  std::mutex textMutex_;
  std::string textPending_;
  std::string textThisFrame_;
  bool textWatch_ = false;
};

}  // namespace engine
