/*
 * Registers ElfKing as a component under its own class name.
 */
#include "game/actors/ElfKing.h"

STORYBET_REGISTER_COMPONENT(ElfKing, "ElfKing")
