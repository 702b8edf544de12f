/*
 * Registers the pool under "ParticlePool"; its behaviour comes from the GenericObjectPool
 * template.
 */
#include "game/core/ParticlePool.h"

STORYBET_REGISTER_COMPONENT(ParticlePool, "ParticlePool")
