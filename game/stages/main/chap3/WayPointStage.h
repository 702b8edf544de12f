#pragma once
// The way-point walker shared by the chapter's dragon stages: a figure (or the dragon) goes through
// a list of points one leg after another, at a steady speed, turning to face each point.
#include <functional>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"
#include "game/stages/main/chap3/Chap3StageBase.h"

class WayPointStage : public Chap3StageBase {
 public:
  /// Walks `character` through `points` in order at `speed` world units per second (linear legs,
  /// each taking its x-y distance / speed, measured when the leg starts). Before each leg the
  /// character faces the point: right when the point's x is greater than its own, else left. After
  /// each leg `callbackPoint` (if any) gets the index of the point reached. The animation is the
  /// caller's: the walker changes none. An empty list ends at once. Every leg is a stage sequence.
  engine::Routine MoveCorotine(engine::Ref<engine::Object> character, std::vector<engine::Ref<engine::Object>> points,
                               float speed, std::function<void(int)> callbackPoint);

 protected:
  /// Starts MoveCorotine as a routine of this stage.
  void StartMove(engine::Component& character, const std::vector<engine::Ref<engine::Object>>& points, float speed,
                 std::function<void(int)> callbackPoint = {});
};
