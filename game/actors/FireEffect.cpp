#include "game/actors/FireEffect.h"

#include "engine/core/Object.h"
#include "game/actors/FirePool.h"

STORYBET_REGISTER_COMPONENT(FireEffect, "FireEffect")

void FireEffect::OnCreate() {
  // Members placed in the scene sit under their pool; clones are told by the lender.
  if (!pool_ && object()->parent())
    if (FirePool* p = object()->parent()->GetComponent<FirePool>()) pool_ = engine::Ref<FirePool>(p);
}

void FireEffect::SetPool(FirePool* pool) { pool_ = engine::Ref<FirePool>(pool); }
FirePool* FireEffect::pool() const { return pool_.get(); }

void FireEffect::Show(engine::Object* target) {
  targetFollow = engine::Ref<engine::Object>(target);
  // Placed on the target at once so the first frame's flames are not emitted at the pool.
  SnapToTarget();
  if (fireEffect) fireEffect->Play();
  StartRoutine(DisableWithTarget());
}

void FireEffect::Hide() {
  if (fireEffect) fireEffect->Pause();
  BackToPool();
}

engine::Routine FireEffect::DisableWithTarget() {
  auto gone = [this] { return !targetFollow || !targetFollow->activeInHierarchy(); };
  co_await engine::WaitUntil(gone);
  Hide();
}

void FireEffect::OnDisable() {
  if (fireEffect) fireEffect->Pause();
  BackToPool();
  targetFollow.reset();
}

void FireEffect::OnLateUpdate() { SnapToTarget(); }

void FireEffect::SnapToTarget() {
  if (targetFollow) transform().SetPosition(targetFollow->transform().position());
}

void FireEffect::BackToPool() {
  if (!object()->IsAlive()) return;
  // Off first, then re-parented, so moving under the (active) pool never switches it on again.
  object()->SetActive(false);
  FirePool* home = pool_.get();
  if (home && object()->parent() != home->object()) object()->SetParent(home->object(), true);
}
