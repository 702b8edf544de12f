/*
 * Registers HumanNormalSparta as a component under its own class name.
 */
#include "game/actors/HumanNormalSparta.h"

STORYBET_REGISTER_COMPONENT(HumanNormalSparta, "HumanNormalSparta")
