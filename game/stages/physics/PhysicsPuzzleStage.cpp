/*
 * Gives the physics levels their question text, their reaction to a prop's strike and a pushing
 * walk with a shared step sound. A stage hangs its handler on a prop through OnStrike and can call
 * StrikeDown from it; PlayWalkSound hands out the sound that PushWalk stops on arrival.
 */
#include "game/stages/physics/PhysicsPuzzleStage.h"

#include <utility>

#include "game/core/LevelManager.h"

void PhysicsPuzzleStage::SetDataStart() {
  ChapStageBase::SetDataStart();
  if (levelManager) levelManager->SetTextQuest(TypeTextQuest::WhoDieFirst);
}

void PhysicsPuzzleStage::StrikeDown(engine::Object* struck) {
  Effect(DataGame::evilDropSound, {.volume = 0.5f});
  if (HumanNormal* man = struck ? struck->GetComponent<HumanNormal>() : nullptr) DeathRoutine(*man);
}

void PhysicsPuzzleStage::OnStrike(ObjectCollison* prop, std::function<void(engine::Object*)> onStrike) {
  if (!prop) return;
  // The handler is stored in the prop, so it checks that the stage still exists before it runs; a
  // second call for the same prop replaces the first handler.
  const engine::Ref<PhysicsPuzzleStage> self(this);
  prop->callCollion = [self, onStrike = std::move(onStrike)](engine::Object* struck) {
    if (self && onStrike) onStrike(struck);
  };
}

engine::Rigidbody2D* PhysicsPuzzleStage::BodyOf(ObjectCollison* prop) {
  return prop ? prop->object()->GetComponent<engine::Rigidbody2D>() : nullptr;
}

PhysicsPuzzleStage::SharedSound PhysicsPuzzleStage::PlayWalkSound() {
  auto sound = std::make_shared<engine::Ref<AudioPlayer>>();
  if (AudioManager* audio = AudioManager::Instance())
    *sound = engine::Ref<AudioPlayer>(audio->PlayLooppedSound(DataGame::walkSound, 1, 0));
  return sound;
}

void PhysicsPuzzleStage::Stop(const SharedSound& sound) {
  // A null pointer is allowed, for a pusher who must not end the sound, and so is one already
  // emptied by an earlier stop.
  if (!sound || !*sound) return;
  (*sound)->Stop();
  sound->reset();
}

engine::Sequence PhysicsPuzzleStage::PushWalk(HumanNormal& pusher, float x, float seconds, SharedSound walk,
                                              std::function<void()> onArrive) {
  WalkStyle style;
  style.animation = HumanNormal::walkPushAnim;
  style.silent = true;  // the pushers share one walk sound
  return WalkToX(pusher, x, seconds, [walk, onArrive = std::move(onArrive)] {
    Stop(walk);
    if (onArrive) onArrive();
  }, style);
}
