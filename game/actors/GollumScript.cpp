/*
 * Registers GollumScript as a component under its own class name.
 */
#include "game/actors/GollumScript.h"

STORYBET_REGISTER_COMPONENT(GollumScript, "GollumScript")
