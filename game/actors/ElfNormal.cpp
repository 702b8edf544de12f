/*
 * Registers ElfNormal as a component under its own class name.
 */
#include "game/actors/ElfNormal.h"

STORYBET_REGISTER_COMPONENT(ElfNormal, "ElfNormal")
