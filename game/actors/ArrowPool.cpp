/*
 * Registers the arrow pool by name; its pooling comes from GenericObjectPool.
 */
#include "game/actors/ArrowPool.h"

STORYBET_REGISTER_COMPONENT(ArrowPool, "ArrowPool")
