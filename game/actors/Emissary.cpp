/*
 * Registers Emissary as a component under its own class name.
 */
#include "game/actors/Emissary.h"

STORYBET_REGISTER_COMPONENT(Emissary, "Emissary")
