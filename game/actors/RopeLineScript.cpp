/*
 * Places, turns and sizes the rope from its two end points in each late update, and does nothing
 * while a reference is unset.
 */
#include "game/actors/RopeLineScript.h"

#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"

STORYBET_REGISTER_COMPONENT(RopeLineScript, "RopeLineScript")

void RopeLineScript::OnLateUpdate() {
  if (!pointStart || !pointEnd || !ropeLine) return;
  const engine::Vec3 start = pointStart->transform().position();
  const engine::Vec3 end = pointEnd->transform().position();
  transform().SetPosition(start);
  const float dx = end.x - start.x;
  const float dy = end.y - start.y;
  // Radians to degrees: an end point straight above the start gives 90.
  transform().SetRotation(std::atan2(dy, dx) * 180.0f / 3.14159265358979f);
  const float distance = std::sqrt(dx * dx + dy * dy);
  float scale = transform().lossyScale().x;
  // Avoids dividing by zero below; the width is then the plain distance.
  if (scale == 0) scale = 1;
  // The sprite size is multiplied by the object's scale when drawn, so it is divided out here: a
  // gap of 6 at scale 2 needs a width of 3.
  const float width = distance == 0 ? kMinWidth : distance / scale;
  ropeLine->size = {width, ropeLine->size.y};
}
