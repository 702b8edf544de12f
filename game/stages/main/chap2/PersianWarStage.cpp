/*
 * Supplies helpers that start an animation and return at once, leaving later effects to its
 * events; ThrowSpear builds on OnceThenIdle.
 */
#include "game/stages/main/chap2/PersianWarStage.h"

#include <utility>

#include "game/core/DataGame.h"

void PersianWarStage::Talk() { Effect(DataGame::talkSound); }

void PersianWarStage::PlayLooped(std::initializer_list<CharacterBase*> who, const char* animation) {
  // Null figures are skipped, so a list may have gaps.
  for (CharacterBase* c : who)
    if (c) c->SetActionCharacter(animation, true);
}

engine::TrackEntry PersianWarStage::OnceThenIdle(CharacterBase& who, const char* animation, std::function<void()> onEvent) {
  engine::TrackEntry blow = OnceThenIdle(who, animation);
  // The hook sits on the attack's entry, so the queued "Idle" does not trigger it.
  blow.OnEvent(*this, [onEvent = std::move(onEvent)](engine::TrackEntry, const engine::AnimationEvent&) {
    if (onEvent) onEvent();
  });
  return blow;
}

void PersianWarStage::ThrowSpear(SpearThrower& thrower, engine::Object* target, std::function<void()> onArrive) {
  engine::Ref<SpearThrower> who(&thrower);
  engine::Ref<engine::Object> at(target);
  OnceThenIdle(thrower, "Attack", [who, at, onArrive = std::move(onArrive)] {
    Effect(DataGame::hayySound);
    // If either is gone, onArrive is not run here, and a step ended by it stays open.
    if (who && at) who->Shot(at.get(), onArrive, false);
  });
}
