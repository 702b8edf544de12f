#pragma once
// Put on a falling rock's trigger: while a stage has armed it, reports each "RockCanAttack"-tagged
// object inside the trigger once. Ids stay recorded through disarming, so re-arming never reports
// the same object twice.
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

class RockAttack : public engine::Component {
 public:
  /// Run once per newly hit tagged object.
  std::function<void()> callAttack;
  /// Set by the stage when the rock is dropped, cleared when it has done its work.
  bool canAttack = false;
  std::vector<int> listIdObjectAttacked;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    f.Add("canAttack", &RockAttack::canAttack);
    f.Add("listIdObjectAttacked", &RockAttack::listIdObjectAttacked);
  }

  // Entering counts as being inside for that step: a rock that passes through a target within a
  // single step still hits it.
  void OnTriggerEnter2D(const engine::Collision2D& contact) override;
  void OnTriggerStay2D(const engine::Collision2D& contact) override;

 private:
  void Check(const engine::Collision2D& contact);
};
