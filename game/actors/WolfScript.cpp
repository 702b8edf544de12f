/*
 * Registers the wolf component under the name "WolfScript".
 */
#include "game/actors/WolfScript.h"

STORYBET_REGISTER_COMPONENT(WolfScript, "WolfScript")
