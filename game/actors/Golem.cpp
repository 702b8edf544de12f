/*
 * Registers Golem as a component under its own class name.
 */
#include "game/actors/Golem.h"

STORYBET_REGISTER_COMPONENT(Golem, "Golem")
