#pragma once
// Interfaces through which the EventSystem talks to widgets. A component (engine or game) that
// derives from PointerHandler receives the presses and clicks of the touches that land on a
// graphic of its object or of a descendant (the nearest handler up the hierarchy gets them).
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class Object;

struct PointerEventData {
  /// The touch's finger id, or EventSystem::kMousePointer.
  int pointerId = 0;
  /// Current position, screen pixels (y up).
  Vec2 position;
  /// Where the press began.
  Vec2 pressPosition;
  /// The graphic's object under the pointer now (empty when none).
  Ref<Object> hitObject;
  /// The object the press went to (the handler's object).
  Ref<Object> pressObject;
};

class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  /// A press began over this handler.
  virtual void OnPointerDown(const PointerEventData&) {}
  /// The press that began over this handler ended (wherever it is now) or was cancelled.
  virtual void OnPointerUp(const PointerEventData&) {}
  /// The press that began over this handler ended over it.
  virtual void OnPointerClick(const PointerEventData&) {}
};

/// A handler that takes the keyboard focus when pressed (input fields, drop-downs).
class SelectHandler {
 public:
  virtual ~SelectHandler() = default;
  virtual void OnSelect() {}
  virtual void OnDeselect() {}
};

}  // namespace engine
