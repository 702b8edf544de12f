/*
 * Registers the fire pool by name; its lending logic comes from GenericObjectPool.
 */
#include "game/actors/FirePool.h"

STORYBET_REGISTER_COMPONENT(FirePool, "FirePool")
