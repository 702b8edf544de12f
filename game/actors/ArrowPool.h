#pragma once
// The pool of arrows or spears placed in a level scene.
#include "game/actors/Arrow.h"
#include "game/core/GenericObjectPool.h"

class ArrowPool : public GenericObjectPool<Arrow> {};
