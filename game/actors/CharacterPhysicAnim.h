#pragma once
// The companion of a figure moved by 2D physics whose skeleton a state-machine animator drives:
// each physics step it tests the ground under the figure and hands the animator "isGround",
// "velocityX" and "velocityY"; the first contact with a "Dead"-tagged object kills it for good
// ("isDead", a blood burst, then callbackDead). Later contacts do nothing and the updates stop.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Contact.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/actors/CharacterBase.h"

class CharacterPhysicAnim : public engine::Component {
 public:
  /// Height of the blood burst above the figure, world units.
  static constexpr float kBloodHeight = 1.3f;

  /// Run once, in order, when the figure dies; stages add theirs at their creation hook.
  std::vector<std::function<void()>> callbackDead;
  /// Receives "isGround", "isDead", "velocityX" and "velocityY".
  engine::Ref<engine::Animator> animator;
  /// Radius of the ground test at the object's position, world units.
  float sizeCircleGroundCheck = 0.1f;
  /// Layer mask of what counts as ground.
  uint32_t layerGround = 0;
  /// The figure's character, for the blood burst.
  engine::Ref<CharacterBase> characterBase;
  bool isGround = false;
  bool isDead = false;
  /// The figure's body, taken from the same object at creation.
  engine::Ref<engine::Rigidbody2D> rigidbody2D;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    f.Add("animator", &CharacterPhysicAnim::animator);
    f.Add("sizeCircleGroundCheck", &CharacterPhysicAnim::sizeCircleGroundCheck);
    f.Add("layerGround", &CharacterPhysicAnim::layerGround);
    f.Add("characterBase", &CharacterPhysicAnim::characterBase);
    f.Add("isGround", &CharacterPhysicAnim::isGround);
    f.Add("isDead", &CharacterPhysicAnim::isDead);
  }

  void OnCreate() override;
  void OnFixedStep() override;
  void OnCollisionEnter2D(const engine::Collision2D& collision) override;
};
