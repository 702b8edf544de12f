#pragma once
// The steps shared by the chapter's duel stages (the swordsman against a rival, "Who won ?"): both
// run in smirking from the two sides and stop facing each other for the question; after Play both
// run to their fighting places. Each stage tells its own fight.
#include "game/actors/CharacterBase.h"
#include "game/core/ChapStageBase.h"

class SwordDuelStage : public ChapStageBase {
 protected:
  /// Both smirk and run in (one looped run sound) to their x in 2.5 s; then both idle and the
  /// question opens.
  void RunIn(CharacterBase& sword, float swordX, CharacterBase& rival, float rivalX);
  /// Bubbles closed, both run (joined) to their fighting places; the step ends when the slower
  /// one arrives.
  void RunToMiddle(CharacterBase& sword, float swordX, float swordSeconds, CharacterBase& rival, float rivalX,
                   float rivalSeconds);
};
