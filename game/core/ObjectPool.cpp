/*
 * Registers the pool under "ObjectPool"; its behaviour comes from the GenericObjectPool template.
 */
#include "game/core/ObjectPool.h"

STORYBET_REGISTER_COMPONENT(ObjectPool, "ObjectPool")
