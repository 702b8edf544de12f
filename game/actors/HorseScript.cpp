/*
 * Registers HorseScript by name; the class body is all in its header.
 */
#include "game/actors/HorseScript.h"

STORYBET_REGISTER_COMPONENT(HorseScript, "HorseScript")
