#pragma once
// A pool of particle effects (explosions, hits, blood).
#include "engine/render/ParticleSystem.h"
#include "game/core/GenericObjectPool.h"

class ParticlePool : public GenericObjectPool<engine::ParticleSystem> {};
