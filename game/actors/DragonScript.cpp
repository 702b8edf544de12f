/*
 * Burns what the breath touches. ShowFire opens or closes the isAttack gate, and Burn drops
 * contacts that come outside an attack, carry another tag or were handled before.
 */
#include "game/actors/DragonScript.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "game/actors/FireEffectManager.h"
#include "game/core/AudioManager.h"
#include "game/core/DataGame.h"

STORYBET_REGISTER_COMPONENT(DragonScript, "DragonScript")

void DragonScript::ShowFire(bool isShow, bool attack) {
  if (isShow) {
    if (fireEffect) fireEffect->Play();
    isAttack = attack;
  } else {
    if (fireEffect) fireEffect->Stop();
    isAttack = false;
  }
}

void DragonScript::Burn(const engine::Collision2D& collision) {
  if (!isAttack || collision.otherTag != "CanDragonAttack") return;
  const int id = collision.otherInstanceId;
  if (std::find(listIdAttacked.begin(), listIdAttacked.end(), id) != listIdAttacked.end()) return;
  // Stay contacts repeat, so without this entry one object would burn and scream again each time.
  listIdAttacked.push_back(id);
  // With no object there is no fire, but callAttack still runs and receives null.
  engine::Object* other = collision.otherObject.get();
  if (FireEffectManager* fires = FireEffectManager::Instance(); fires && other) fires->GetFireEffect(other);
  AudioManager::Instance()->PlayEffect(DataGame::screamMaleSound, 0.8f);
  if (callAttack) callAttack(other);
}
