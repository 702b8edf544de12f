/*
 * Turns physics state into animator parameters and one contact into a death. isDead is the switch
 * both hooks share: once set, neither does any more work, so the animator keeps the last ground
 * and velocity values it was given.
 */
#include "game/actors/CharacterPhysicAnim.h"

#include "engine/core/Object.h"
#include "engine/physics/Physics2D.h"
#include "game/actors/CharacterDeathNotice.h"

STORYBET_REGISTER_COMPONENT(CharacterPhysicAnim, "CharacterPhysicAnim")

void CharacterPhysicAnim::OnCreate() {
  rigidbody2D = engine::Ref<engine::Rigidbody2D>(object()->GetComponent<engine::Rigidbody2D>());
}

void CharacterPhysicAnim::OnFixedStep() {
  if (isDead) return;
  const engine::Vec3 p = transform().position();
  isGround = engine::Physics2D::OverlapCircle({p.x, p.y}, sizeCircleGroundCheck, layerGround) != nullptr;
  if (!animator) return;
  animator->SetBool("isGround", isGround);
  // Without a body the default vector is sent.
  const engine::Vec2 v = rigidbody2D ? rigidbody2D->velocity() : engine::Vec2{};
  animator->SetFloat("velocityX", v.x);
  animator->SetFloat("velocityY", v.y);
}

void CharacterPhysicAnim::OnCollisionEnter2D(const engine::Collision2D& collision) {
  if (isDead || collision.otherTag != "Dead") return;
  // Set before the handlers run, so a contact during them cannot start a second death.
  isDead = true;
  if (animator) animator->SetBool("isDead", true);
  if (characterBase) {
    characterBase->ExploreBlood(kBloodHeight);
    characterBase->NoticeDeath();
  } else {
    CharacterDeathNotice::Raise(nullptr, object());
  }
  // A handler may add handlers or destroy the figure: run the ones there are now.
  const auto handlers = callbackDead;
  for (const auto& h : handlers)
    if (h) h();
}
