/*
 * Registers HumanQueenSparta by name; the class adds only constants to CharacterBase.
 */
#include "game/actors/HumanQueenSparta.h"

STORYBET_REGISTER_COMPONENT(HumanQueenSparta, "HumanQueenSparta")
