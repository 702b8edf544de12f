#pragma once
// The dragon: while its breath attacks, every "CanDragonAttack" object the breath trigger touches
// is set on fire, once in the dragon's life, with a scream and callAttack.
#include <functional>
#include <vector>

#include "engine/core/Contact.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "engine/render/ParticleSystem.h"
#include "game/actors/CharacterBase.h"

class DragonScript : public CharacterBase {
 public:
  /// Run with each object set on fire.
  std::function<void(engine::Object*)> callAttack;

  static constexpr const char* idleAnim = "Idle";
  static constexpr const char* walkAnim = "Walk";
  static constexpr const char* deadAnim = "Dead";
  static constexpr const char* fallAnim = "Fall";
  static constexpr const char* flyAnim = "Fly";
  static constexpr const char* flyAttackAnim = "Fly_Attack";
  static constexpr const char* flyEndAnim = "Fly_End";
  static constexpr const char* flyStartAnim = "Fly_Start";
  static constexpr const char* groundAttackAnim = "Ground_Attack";
  static constexpr const char* groundAttackEndAnim = "Ground_Attack_End";
  static constexpr const char* groundStartAnim = "Ground_Start";

  /// The breath particles.
  engine::Ref<engine::ParticleSystem> fireEffect;
  bool isAttack = false;
  /// Instance ids of the objects already set on fire; never cleared.
  std::vector<int> listIdAttacked;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    CharacterBase::DescribeFields(f);
    f.Add("fireEffect", &DragonScript::fireEffect);
    f.Add("isAttack", &DragonScript::isAttack);
    f.Add("listIdAttacked", &DragonScript::listIdAttacked);
  }

  DragonScript() { listIdAttacked.clear(); }

  /// isShow: the breath plays and isAttack takes the given value; else it stops and isAttack clears.
  void ShowFire(bool isShow, bool attack);

  void OnTriggerEnter2D(const engine::Collision2D& collision) override { Burn(collision); }
  void OnTriggerStay2D(const engine::Collision2D& collision) override { Burn(collision); }

 private:
  void Burn(const engine::Collision2D& collision);
};
