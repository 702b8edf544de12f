/*
 * Registers the monster component under the name "MonterScript", spelled as the class is.
 */
#include "game/actors/MonterScript.h"

STORYBET_REGISTER_COMPONENT(MonterScript, "MonterScript")
