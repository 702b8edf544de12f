/*
 * Registers the king's component under the name "SpartaKingSpear"; its throwing is inherited from
 * SpearThrower.
 */
#include "game/actors/SpartaKingSpear.h"

STORYBET_REGISTER_COMPONENT(SpartaKingSpear, "SpartaKingSpear")
