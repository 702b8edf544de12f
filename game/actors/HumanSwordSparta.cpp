/*
 * Registers the Spartan swordsman component under the name "HumanSwordSparta".
 */
#include "game/actors/HumanSwordSparta.h"

STORYBET_REGISTER_COMPONENT(HumanSwordSparta, "HumanSwordSparta")
