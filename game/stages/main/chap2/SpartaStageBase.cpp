/*
 * Starts a one-shot animation, queues a looped "Idle" and returns the first entry.
 */
#include "game/stages/main/chap2/SpartaStageBase.h"

engine::TrackEntry SpartaStageBase::OnceThenIdle(CharacterBase& figure, const char* animation) {
  engine::TrackEntry entry = figure.SetActionCharacter(animation, false);
  figure.AddActionCharacter("Idle", true, 0);
  return entry;
}
