#pragma once
// A pooled fire that clings to a burning object: it sits on the object's position every frame and
// goes back to its pool by itself once the object is destroyed or inactive. It never leaves a live
// target on its own.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "engine/render/ParticleSystem.h"
#include "engine/routine/Routine.h"

class FirePool;

class FireEffect : public engine::Component {
 public:
  /// The flames.
  engine::Ref<engine::ParticleSystem> fireEffect;
  /// The object followed; empty while pooled.
  engine::Ref<engine::Object> targetFollow;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    f.Add("fireEffect", &FireEffect::fireEffect);
    f.Add("targetFollow", &FireEffect::targetFollow);
  }

  /// Starts burning on `target` and watching it.
  void Show(engine::Object* target);
  /// Pauses the flames and goes back to the pool.
  void Hide();
  /// Waits until the target is gone or inactive, then hides.
  engine::Routine DisableWithTarget();

  /// The pool this effect belongs to (the one that lent it).
  void SetPool(FirePool* pool);
  FirePool* pool() const;

  void OnCreate() override;
  void OnDisable() override;
  void OnLateUpdate() override;

 private:
  /// Inactive and under the pool's object, whatever switched it off.
  void BackToPool();
  void SnapToTarget();
  engine::Ref<FirePool> pool_;
};
