/*
 * Rebuilds the list of active points in each late update and hands it to the line renderer.
 */
#include "game/actors/LineRenderAddPoints.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"

STORYBET_REGISTER_COMPONENT(LineRenderAddPoints, "LineRenderAddPoints")

void LineRenderAddPoints::OnLateUpdate() {
  // An empty list leaves the line as it was, whereas a list whose points are all inactive goes on
  // and sets a count of 0.
  if (!lineRenderer || points.empty()) return;
  pointPosition.clear();
  for (const auto& p : points)
    if (p && p->activeInHierarchy()) pointPosition.push_back(p->transform().position());
  // The count follows the filtered list: five points with two inactive give 3.
  lineRenderer->SetPositionCount(int(pointPosition.size()));
  lineRenderer->SetPositions(pointPosition);
}
