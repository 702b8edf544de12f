/*
 * Walks an object through a list of points inside one routine. Each leg is a tween sequence that
 * clears a shared flag on arrival, and the routine sleeps on that flag before it measures the next
 * leg.
 */
#include "game/stages/main/chap3/WayPointStage.h"

#include <cmath>
#include <memory>
#include <utility>

#include "engine/tween/Tweens.h"

engine::Routine WayPointStage::MoveCorotine(engine::Ref<engine::Object> character,
                                            std::vector<engine::Ref<engine::Object>> points, float speed,
                                            std::function<void(int)> callbackPoint) {
  for (int i = 0; i < static_cast<int>(points.size()); ++i) {
    // Tested before each leg, since the character may have been destroyed while the routine slept.
    if (!character) co_return;
    const engine::Ref<engine::Object>& point = points[i];
    // An unset point is skipped without a callback, but the numbering stays: with the second of
    // three points unset, the callback gets 0 and 2.
    if (!point) continue;
    const engine::Vec3 from = character->transform().position();
    const engine::Vec3 to = point->transform().position();
    character->transform().SetLocalScale({to.x > from.x ? 1.0f : -1.0f, 1, 1});
    // The leg's flag lives as long as its sequence or this routine, whichever is longer.
    auto moving = std::make_shared<bool>(true);
    // From (0, 0) to (3, 4) the distance is 5, so at speed 2 the leg takes 2.5 s. A speed of zero
    // or less gives a duration of 0, a jump to the point.
    const float distance = std::hypot(to.x - from.x, to.y - from.y);
    GetSequence()
        .Append(engine::Tweens::Move(character, to, speed > 0 ? distance / speed : 0).SetEase(engine::Ease::Linear))
        .AppendCallback([moving, callbackPoint, i] {
          *moving = false;
          if (callbackPoint) callbackPoint(i);
        });
    auto arrived = [moving] { return !*moving; };
    co_await engine::WaitUntil(arrived);
  }
}

void WayPointStage::StartMove(engine::Component& character, const std::vector<engine::Ref<engine::Object>>& points,
                              float speed, std::function<void(int)> callbackPoint) {
  StartRoutine(MoveCorotine(engine::Ref<engine::Object>(character.object()), points, speed, std::move(callbackPoint)));
}
