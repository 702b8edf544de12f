#pragma once
// The pool of fire effects placed in the scene.
#include "game/actors/FireEffect.h"
#include "game/core/GenericObjectPool.h"

class FirePool : public GenericObjectPool<FireEffect> {};
