#pragma once
// The steps shared by the chapter's physics drops ("Who Die First ?"): two physics-driven figures
// stand smirking for the question; after Play one of them turns heavier and the scene's physics
// carries both onto its deadly objects. The stage moves nobody: it reacts to the drivers' deaths,
// and one chosen death ends the level.
#include <functional>

#include "game/actors/CharacterBase.h"
#include "game/actors/CharacterPhysicAnim.h"
#include "game/core/ChapStageBase.h"

class PhysicsDropStage : public ChapStageBase {
 public:
  /// The heavier figure's gravity scale after Play.
  static constexpr float kHeavyGravityScale = 1.2f;

 protected:
  /// `handler` joins the driver's callbackDead (added to what the scene set there) and goes quiet
  /// once the stage is gone.
  void OnPhysicsDeath(CharacterPhysicAnim* driver, std::function<void()> handler);
  /// The question step: both smirk; the question at 1 s.
  void SmirkAndAsk(CharacterBase& a, CharacterBase& b);
  /// After Play: the body on `heavy`'s object turns heavier; at 0.2 s the step ends and both are
  /// afraid.
  void TurnHeavier(CharacterBase& heavy, CharacterBase& other);
  /// A physics death: the victim blinks out with its bubble closed and the death sound; when
  /// `endsLevel`, ShowEnd 1 s later.
  void PhysicsDeath(CharacterBase& victim, bool endsLevel);
};
