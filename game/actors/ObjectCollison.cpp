#include "game/actors/ObjectCollison.h"

#include <algorithm>

#include "engine/core/Object.h"

STORYBET_REGISTER_COMPONENT(ObjectCollison, "ObjectCollison")

void ObjectCollison::OnTriggerEnter2D(const engine::Collision2D& contact) { Report(contact); }
void ObjectCollison::OnCollisionEnter2D(const engine::Collision2D& contact) { Report(contact); }

void ObjectCollison::Report(const engine::Collision2D& contact) {
  if (contact.otherTag != "CanCollion") return;
  // Destroyed earlier in this step: there is nothing left to hand to the stage.
  engine::Object* other = contact.otherObject.get();
  if (!other) return;
  const int id = contact.otherInstanceId;
  if (std::find(listCollioned.begin(), listCollioned.end(), id) != listCollioned.end()) return;
  listCollioned.push_back(id);
  // A copy: the handler may replace the action or destroy this prop while it runs.
  if (auto call = callCollion) call(other);
}
