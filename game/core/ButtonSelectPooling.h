#pragma once
// The pool of choice buttons placed in the scene.
#include "game/core/ButtonSelect.h"
#include "game/core/GenericObjectPool.h"

class ButtonSelectPooling : public GenericObjectPool<ButtonSelect> {};
