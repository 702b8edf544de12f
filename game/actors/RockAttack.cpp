/*
 * Sends both trigger events through one check, which filters by arming, tag and earlier hits
 * before it calls the stage back.
 */
#include "game/actors/RockAttack.h"

#include <algorithm>

#include "engine/core/Object.h"

STORYBET_REGISTER_COMPONENT(RockAttack, "RockAttack")

void RockAttack::OnTriggerEnter2D(const engine::Collision2D& contact) { Check(contact); }
// Staying matters for an object already inside when canAttack is set: it gets no new enter event.
void RockAttack::OnTriggerStay2D(const engine::Collision2D& contact) { Check(contact); }

void RockAttack::Check(const engine::Collision2D& contact) {
  if (!canAttack || contact.otherTag != "RockCanAttack") return;
  if (!contact.otherObject) return;  // destroyed earlier in this step
  const int id = contact.otherInstanceId;
  if (std::find(listIdObjectAttacked.begin(), listIdObjectAttacked.end(), id) != listIdObjectAttacked.end()) return;
  // Recorded before the call, so contacts handled while the callback runs find the id already
  // listed.
  listIdObjectAttacked.push_back(id);
  // Runs a copy, so the callback may replace callAttack while it executes.
  if (auto call = callAttack) call();
}
