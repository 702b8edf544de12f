/*
 * Makes the spear-throwing Spartan known to the component registry as "HumanSpearSparta".
 */
#include "game/actors/HumanSpearSparta.h"

STORYBET_REGISTER_COMPONENT(HumanSpearSparta, "HumanSpearSparta")
