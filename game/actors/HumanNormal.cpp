/*
 * Registers HumanNormal by name; the class adds only constants to CharacterBase.
 */
#include "game/actors/HumanNormal.h"

STORYBET_REGISTER_COMPONENT(HumanNormal, "HumanNormal")
