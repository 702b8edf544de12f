/*
 * Supplies the timing around a fall that the physics carries out by itself. Gravity is raised on
 * one body, and the rest follows from the death callbacks hung on the drivers.
 */
#include "game/stages/main/chap1/PhysicsDropStage.h"

#include "engine/core/Object.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/core/AudioManager.h"
#include "game/core/DataGame.h"

void PhysicsDropStage::OnPhysicsDeath(CharacterPhysicAnim* driver, std::function<void()> handler) {
  if (!driver) return;
  engine::Ref<PhysicsDropStage> self(this);
  // The driver owns this list and may outlive the stage, so self is tested before the handler
  // runs.
  driver->callbackDead.emplace_back([self, handler] {
    if (self) handler();
  });
}

void PhysicsDropStage::SmirkAndAsk(CharacterBase& a, CharacterBase& b) {
  a.TurnOnEmoji(CharacterEmoji::Smirk, 0);
  b.TurnOnEmoji(CharacterEmoji::Smirk, 0);
  After(1, [this] { QuestionStep(); });
}

void PhysicsDropStage::TurnHeavier(CharacterBase& heavy, CharacterBase& other) {
  if (auto* body = heavy.object()->GetComponent<engine::Rigidbody2D>()) body->SetGravityScale(kHeavyGravityScale);
  // Held as Refs because either figure may be gone 0.2 s later.
  engine::Ref<CharacterBase> a(&heavy), b(&other);
  After(0.2f, [this, a, b] {
    isRunningStep = false;
    if (a) a->TurnOnEmoji(CharacterEmoji::Fear, 0);
    if (b) b->TurnOnEmoji(CharacterEmoji::Fear, 0);
  });
}

void PhysicsDropStage::PhysicsDeath(CharacterBase& victim, bool endsLevel) {
  victim.HandleDestroy();
  victim.TurnOffEmoji(true);
  Effect(DataGame::deadBoySound);
  if (endsLevel) After(1, [this] { ShowEnd(); });
}
