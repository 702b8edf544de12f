/*
 * Registers HumanKing by name; the class adds only constants to CharacterBase.
 */
#include "game/actors/HumanKing.h"

STORYBET_REGISTER_COMPONENT(HumanKing, "HumanKing")
