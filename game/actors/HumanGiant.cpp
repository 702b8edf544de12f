/*
 * Registers HumanGiant as a component under its own class name.
 */
#include "game/actors/HumanGiant.h"

STORYBET_REGISTER_COMPONENT(HumanGiant, "HumanGiant")
