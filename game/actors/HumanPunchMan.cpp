/*
 * Registers HumanPunchMan by name; the class adds only constants to CharacterBase.
 */
#include "game/actors/HumanPunchMan.h"

STORYBET_REGISTER_COMPONENT(HumanPunchMan, "HumanPunchMan")
