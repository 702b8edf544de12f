#pragma once
// A pool of plain scene objects (bullets, bombs).
#include "game/core/GenericObjectPool.h"

class ObjectPool : public GenericObjectPool<engine::Object> {};
