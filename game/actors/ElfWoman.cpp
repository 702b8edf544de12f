/*
 * Registers ElfWoman as a component under its own class name.
 */
#include "game/actors/ElfWoman.h"

STORYBET_REGISTER_COMPONENT(ElfWoman, "ElfWoman")
