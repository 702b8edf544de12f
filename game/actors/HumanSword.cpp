/*
 * Registers the swordsman component under the same text as its class name.
 */
#include "game/actors/HumanSword.h"

STORYBET_REGISTER_COMPONENT(HumanSword, "HumanSword")
