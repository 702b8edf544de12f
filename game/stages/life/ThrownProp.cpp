/*
 * Throws a prop as a physics body and, separately, chains a hit handler onto the contact callback
 * of its target.
 */
#include "game/stages/life/ThrownProp.h"

#include "game/core/AudioManager.h"
#include "game/core/DataGame.h"

engine::Rigidbody2D* ThrownProp::Launch(engine::Object& prop, engine::Object& stage, engine::Vec2 force) {
  prop.SetParent(&stage, true);
  auto* body = prop.GetComponent<engine::Rigidbody2D>();
  // A prop that already has a body keeps it, so a repeated launch pushes the same one.
  if (!body) body = prop.AddComponent<engine::Rigidbody2D>();
  body->SetCollisionDetectionMode(engine::CollisionDetectionMode2D::Continuous);
  body->AddForce(force);
  if (AudioManager* audio = AudioManager::Instance()) audio->PlayEffect(DataGame::hitSound, 0.8f, 0);
  return body;
}

void ThrownProp::WhenHit(ObjectCollison& target, engine::Component& owner, std::function<void()> onHit) {
  const engine::Ref<engine::Component> alive(&owner);
  // Moved out before the slot is overwritten, so repeated registrations stack up and run oldest
  // first.
  auto before = std::move(target.callCollion);
  target.callCollion = [before, alive, onHit](engine::Object* touching) {
    if (before) before(touching);
    if (alive) onHit();
  };
}
