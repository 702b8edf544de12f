/*
 * Registers the shield bearer component under the name "ShieldMan".
 */
#include "game/actors/ShieldMan.h"

STORYBET_REGISTER_COMPONENT(ShieldMan, "ShieldMan")
