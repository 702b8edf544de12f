#pragma once
// A Spartan spear thrower.
#include "engine/core/Registry.h"
#include "game/actors/SpearThrower.h"

class HumanSpearSparta : public SpearThrower {};
