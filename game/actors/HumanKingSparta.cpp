/*
 * Registers HumanKingSparta as a component under its own class name.
 */
#include "game/actors/HumanKingSparta.h"

STORYBET_REGISTER_COMPONENT(HumanKingSparta, "HumanKingSparta")
