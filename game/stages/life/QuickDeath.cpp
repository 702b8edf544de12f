/*
 * Issues the whole death in one call, with nothing to await.
 */
#include "game/stages/life/QuickDeath.h"

void QuickDeath::Play(CharacterBase& victim) {
  victim.TurnOffEmoji(false);
  victim.SetActionCharacter("Dead", true);
  victim.HandleDestroy();
  victim.ExploreBlood(1.3f);
}
