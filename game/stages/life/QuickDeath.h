#pragma once
// A death quicker than the common death routine, where a blow kills outright: the victim's bubble
// goes at once (no animation), "Dead" plays looped without a "Fall" before it, the death blink
// starts, and then the blood bursts.
#include "game/actors/CharacterBase.h"

class QuickDeath {
 public:
  static void Play(CharacterBase& victim);
};
