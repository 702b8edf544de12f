/*
 * Registers HumanPrincess as a component under its own class name.
 */
#include "game/actors/HumanPrincess.h"

STORYBET_REGISTER_COMPONENT(HumanPrincess, "HumanPrincess")
